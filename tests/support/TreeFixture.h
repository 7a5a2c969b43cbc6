#pragma once
// Builds small folder trees for the folder-walk tests. Paths are in the file
// system's bytes, relative to a root, so names need not be valid UTF-8.

#include <QByteArray>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TreeFixture
{
public:
    explicit TreeFixture(const QByteArray& root)
        : m_root(root)
    {
    }

    const QByteArray& root() const { return m_root; }
    QByteArray path(const QByteArray& relative) const { return m_root + '/' + relative; }

    // Writes a file, creating the folders on its way.
    void file(const QByteArray& relative, const QByteArray& bytes) const
    {
        makeParents(relative);
        const int fd = ::open(path(relative).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), std::size_t(bytes.size())) != bytes.size() || ::close(fd) != 0)
            qFatal("cannot write fixture file %s", relative.constData());
    }

    // A file of size bytes that holds text at its start and zero bytes after
    // it, without the disk space: the scanner stops at the first zero.
    void sparseFile(const QByteArray& relative, const QByteArray& text, qint64 size) const
    {
        file(relative, text);
        if (::truncate(path(relative).constData(), off_t(size)) != 0)
            qFatal("cannot size fixture file %s", relative.constData());
    }

    void folder(const QByteArray& relative) const { makeParents(relative + "/x"); }

    void link(const QByteArray& relative, const QByteArray& target) const
    {
        makeParents(relative);
        if (::symlink(target.constData(), path(relative).constData()) != 0)
            qFatal("cannot link %s", relative.constData());
    }

private:
    void makeParents(const QByteArray& relative) const
    {
        qsizetype slash = relative.indexOf('/');
        while (slash >= 0) {
            const QByteArray dir = path(relative.left(slash));
            if (::mkdir(dir.constData(), 0755) != 0 && errno != EEXIST)
                qFatal("cannot make fixture folder %s", dir.constData());
            slash = relative.indexOf('/', slash + 1);
        }
    }

    QByteArray m_root;
};
