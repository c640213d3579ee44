#include "ui/saved_hex_text.h"

#include "hexgen/patcher.h"

namespace wendalux {

std::string SavedHexText(const TemplateRecords& records, const std::filesystem::path& written,
                         Transmission transmits) {
    std::error_code failed;
    std::filesystem::path whole = std::filesystem::absolute(written, failed);
    if (failed) {
        whole = written;
    }
    return SynthesizerRecordsText(records) + "\r\nAusgabe: " + whole.lexically_normal().string() +
           " geschrieben\r\nSendet: " + TransmissionText(transmits);
}

}  // namespace wendalux
