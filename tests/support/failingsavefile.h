#pragma once

#include "platform/savefile.h"

#include <algorithm>

namespace taksivo::test {

// A save file that breaks the way a full disk, a lost share or a refused rename would,
// to check that the code using it notices and keeps the old file. tst_savefile holds the cut
// write and the refused open against the system's own refusals.
class FailingSaveFile : public SaveFile {
public:
    enum class Fault {
        // open() fails, as for a read-only file or folder.
        RefuseOpen,
        // The first bytesAccepted bytes are written; then writes come up short, and once
        // nothing more is accepted they fail, as on a full disk. The save file itself does
        // not know, so a caller that ignores what write() returns would commit a cut file.
        FailWriteAfter,
        // Every write succeeds, but commit() fails and the old file stays.
        FailCommit,
    };

    FailingSaveFile(const QString& name, Fault fault, qint64 bytesAccepted = 0)
        : SaveFile(name), m_fault(fault), m_left(bytesAccepted) {}

    bool open(OpenMode flags) override {
        if (m_fault == Fault::RefuseOpen)
            return false;
        return SaveFile::open(flags);
    }

    // Bytes that reached the new file.
    qint64 bytesWritten() const { return m_written; }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        if (m_fault == Fault::FailCommit) {
            const qint64 n = SaveFile::writeData(data, len);
            if (n > 0)
                m_written += n;
            cancelWriting(); // makes commit() fail; this write has been accepted
            return n;
        }
        if (m_fault == Fault::FailWriteAfter) {
            if (m_left <= 0)
                return -1;
            const qint64 n = SaveFile::writeData(data, std::min(len, m_left));
            if (n > 0) {
                m_left -= n;
                m_written += n;
            }
            return n;
        }
        return SaveFile::writeData(data, len);
    }

private:
    Fault m_fault;
    qint64 m_left;
    qint64 m_written = 0;
};

} // namespace taksivo::test
