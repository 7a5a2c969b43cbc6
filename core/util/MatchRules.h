#pragma once
// What a run does with the matches the scanner finds, besides listing them:
// all off by default, and then a scan does no work for them.

struct MatchRules
{
    // A match is listed only when it stands alone in the text (the command
    // line's --strict; see Ipv4Stream): not inside a longer dotted number
    // or a word.
    bool strict = false;
    // A match is listed without leading zeros in its numbers (read as
    // decimal): 010.000.000.001 is listed, tested by the words and counted
    // as 10.0.0.1 (the command line's --canonical).
    bool canonical = false;
    // Defanged separators ([.], (.), {.}, [dot], (dot), {dot}, \.) are read
    // as dots: what is listed is what the text with each of them replaced by
    // one '.' gives, written with plain dots (the command line's --refang).
    bool refang = false;
};
