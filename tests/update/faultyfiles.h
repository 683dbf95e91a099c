#pragma once

#include "platform/filelayer.h"

#include <QString>

#include <cerrno>
#include <functional>
#include <vector>

namespace taksivo::test {

// The real files with one fault injected where a test asks for it, and a record of the
// blocks written.
class FaultyFiles final : public FileLayer {
public:
    enum class At {
        Nowhere,
        OpenSource, // opening the new program for reading
        Create,     // creating the copy beside the old program
        Read,       // the read that starts at or after `offset`
        Write,      // the write that starts at or after `offset`
        ShortWrite, // the write that covers `offset` takes only the bytes before it
        CloseSource,
        Sync,
        LostBytes, // the synced copy is one byte shorter than the bytes written
        CloseCopy,
        Permissions,
        Rename,
    };
    At at = At::Nowhere;
    qint64 offset = 0;
    int error = EIO;

    std::vector<qint64> writes; // the size of each block written
    std::function<void()> beforeWrite;
    QString created; // the name of the copy

    bool exists(const QString& path) override { return m_real.exists(path); }
    int openForReading(const QString& path, std::unique_ptr<OpenFile>& file) override {
        if (at == At::OpenSource)
            return error;
        return wrap(m_real.openForReading(path, file), file, true);
    }
    int createBeside(const QString& beside, QString& path,
                     std::unique_ptr<OpenFile>& file) override {
        if (at == At::Create)
            return error;
        const int e = wrap(m_real.createBeside(beside, path, file), file, false);
        created = path;
        return e;
    }
    void removeLeftovers(const QString& beside) override { m_real.removeLeftovers(beside); }
    int copyPermissions(const QString& from, const QString& to) override {
        return at == At::Permissions ? error : m_real.copyPermissions(from, to);
    }
    int replace(const QString& from, const QString& to) override {
        return at == At::Rename ? error : m_real.replace(from, to);
    }
    int remove(const QString& path) override { return m_real.remove(path); }

private:
    class File final : public OpenFile {
    public:
        File(FaultyFiles& owner, std::unique_ptr<OpenFile> real, bool source)
            : m_owner(owner), m_real(std::move(real)), m_source(source) {}
        int size(qint64& bytes) override {
            const int e = m_real->size(bytes);
            if (!m_source && m_owner.at == At::LostBytes && bytes > 0)
                --bytes;
            return e;
        }
        int read(char* data, qint64 maxSize, qint64& done) override {
            if (m_source && m_owner.at == At::Read && m_position >= m_owner.offset) {
                done = 0;
                return m_owner.error;
            }
            const int e = m_real->read(data, maxSize, done);
            m_position += done;
            return e;
        }
        int write(const char* data, qint64 size, qint64& done) override {
            if (m_owner.beforeWrite)
                m_owner.beforeWrite();
            const At at = m_owner.at;
            const qint64 offset = m_owner.offset;
            done = 0;
            if (at == At::Write && m_position >= offset)
                return m_owner.error;
            qint64 take = size;
            if (at == At::ShortWrite && m_position <= offset && offset < m_position + size)
                take = offset - m_position;
            const int e = m_real->write(data, take, done);
            m_owner.writes.push_back(done);
            m_position += done;
            return e;
        }
        int sync() override { return m_owner.at == At::Sync ? m_owner.error : m_real->sync(); }
        int close() override {
            const int e = m_real->close();
            if (m_owner.at == (m_source ? At::CloseSource : At::CloseCopy))
                return m_owner.error;
            return e;
        }

    private:
        FaultyFiles& m_owner;
        std::unique_ptr<OpenFile> m_real;
        bool m_source;
        qint64 m_position = 0;
    };

    int wrap(int e, std::unique_ptr<OpenFile>& file, bool source) {
        if (e == 0)
            file = std::make_unique<File>(*this, std::move(file), source);
        return e;
    }

    SystemFileLayer m_real;
};

} // namespace taksivo::test
