#pragma once
// The maker's web pages. The addresses are build settings (QUILLON_HOMEPAGE_URL,
// QUILLON_TWITTER_URL, QUILLON_FACEBOOK_URL); the About window shows and opens
// its own forms of two of them.

#include <QString>
#include <QUrl>

// The main window's header icons and menu item, as configured.
QUrl homepageUrl();
QUrl twitterUrl();
QUrl facebookUrl();

// The About window's forms: the home page's host as text, the home page
// over plain HTTP with the path "/", and the Facebook page without a
// trailing "/".
QString makerWebAddress();
QUrl aboutHomepageUrl();
QUrl aboutFacebookUrl();
