#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace wendalux::testing_support {

// A fresh, empty folder below the system's temporary folder, removed again at destruction.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("wendalux-test-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::size_t CountEntries(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

}  // namespace wendalux::testing_support

#include <array>
#include <cstdio>

namespace wendalux::testing_support {

// Intel HEX checksum computed independently of the code under test.
inline bool HasCorrectChecksum(const std::string& record) {
    if (record.size() < 11 || record[0] != ':' || record.size() % 2 == 0) {
        return false;
    }
    unsigned sum = 0;
    for (std::size_t i = 1; i + 1 < record.size(); i += 2) {
        sum += static_cast<unsigned>(std::stoul(record.substr(i, 2), nullptr, 16));
    }
    return sum % 256 == 0;
}

inline std::string MakeRecord(unsigned address, const std::string& dataHex) {
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(dataHex.size() / 2),
                  address);
    std::string record = std::string(head) + dataHex;
    unsigned sum = 0;
    for (std::size_t i = 1; i < record.size(); i += 2) {
        sum += static_cast<unsigned>(std::stoul(record.substr(i, 2), nullptr, 16));
    }
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", (256 - sum % 256) % 256);
    return record + checksum;
}

// A small template that meets what the patch needs: eight RETLW slots in each of records 3 to
// 10, both switches in record 12, the seven MOVLW placeholders in records 52 to 55.
inline std::array<std::string, 63> MakeFixtureRecords() {
    std::array<std::string, 63> records;
    const std::string filler = "0000000000000000000000000000000";
    for (int n = 1; n <= 62; ++n) {
        std::string data = "00000000000000000000000000000000";  // eight NOPs
        if (n >= 3 && n <= 10) {
            data = "00080008000800080008000800080008";
        } else if (n == 12) {
            data = "660A0000570A00000000000000000000";
        } else if (n == 52) {
            data = "FF0C2500FF0C2600FF0C270000000000";
        } else if (n == 53) {
            data = "FF0C2800FF0C29000000000000000000";
        } else if (n == 54 || n == 55) {
            data = "FF0C2A00000000000000000000000000";
        }
        records[n] = MakeRecord(static_cast<unsigned>((n - 2) * 16), data);
    }
    records[1] = ":020000040000FA";
    records[62] = ":00000001FF";
    return records;
}

inline std::string JoinRecords(const std::array<std::string, 63>& records) {
    std::string text;
    for (int n = 1; n <= 62; ++n) {
        text += records[n] + "\r\n";
    }
    return text;
}

}  // namespace wendalux::testing_support
