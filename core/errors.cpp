#include "core/errors.h"

#include <cerrno>
#include <cstring>

namespace wendalux {

std::string DescribeSystemError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "Datei oder Verzeichnis nicht gefunden";
        case EACCES:
        case EPERM:
            return "Zugriff verweigert";
        case EISDIR:
            return "ist ein Verzeichnis";
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Verzeichnis";
        case ENOSPC:
            return "kein Platz mehr auf dem Datenträger";
        case EROFS:
            return "Dateisystem ist schreibgeschützt";
        case EIO:
            return "Ein-/Ausgabefehler";
        case EDQUOT:
            return "Speicherkontingent überschritten";
        case ENAMETOOLONG:
            return "Dateiname zu lang";
        case ELOOP:
            return "zu viele symbolische Verknüpfungen hintereinander, wohl ein Kreis";
        default:
            return std::strerror(errorNumber);
    }
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string QuoteText(std::string_view text) {
    return "\xE2\x80\x9E" + std::string(text) + "\xE2\x80\x9C";
}

std::string QuotePath(const std::filesystem::path& path) {
    return QuoteText(path.string());
}

}  // namespace wendalux
