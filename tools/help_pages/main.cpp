// Makes a man page or a bash completion from a built program's own --help and --version output.
//
//   help_pages man PROGRAM SUMMARY DATE INCLUDE OUTPUT
//   help_pages completion PROGRAM TEMPLATE OUTPUT
//
// PROGRAM is run with --help and --version; the man page is written to OUTPUT (section 1,
// German titles, INCLUDE's sections appended), or TEMPLATE is filled with the program's options
// and commands. OUTPUT is written beside its place first and then renamed over it.

#include <stdio.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "help_pages.h"

namespace {

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The standard output of PROGRAM OPTION; throws unless it exits with 0.
std::string Output(const std::string& program, std::string_view option) {
    const std::string command = ShellQuote(program) + " " + std::string(option) + " </dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run " + command);
    }
    std::string output;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command + " did not exit with 0");
    }
    return output;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteBesideAndRename(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::path staging = path;
    staging += ".neu";
    {
        std::ofstream file(staging, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(staging, ignored);
            throw std::runtime_error("cannot write " + staging.string());
        }
    }
    std::filesystem::rename(staging, path);
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

int Usage() {
    std::cerr << "usage: help_pages man PROGRAM SUMMARY DATE INCLUDE OUTPUT\n"
                 "       help_pages completion PROGRAM TEMPLATE OUTPUT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::string_view mode = argc > 1 ? argv[1] : "";
        if (mode == "man" && argc == 7) {
            const std::string program = argv[2];
            help_pages::ManPageInfo info;
            info.Program = std::filesystem::path(program).filename().string();
            info.Section = "1";
            info.Summary = argv[3];
            info.VersionLine = FirstLine(Output(program, "--version"));
            info.Date = argv[4];
            info.Manual = "Benutzerbefehle";
            info.Include = ReadFile(argv[5]);
            const help_pages::ParsedHelp help = help_pages::ParseHelp(Output(program, "--help"));
            WriteBesideAndRename(argv[6], help_pages::MakeManPage(help, info));
            return 0;
        }
        if (mode == "completion" && argc == 5) {
            const help_pages::ParsedHelp help = help_pages::ParseHelp(Output(argv[2], "--help"));
            WriteBesideAndRename(argv[4], help_pages::FillCompletion(help, ReadFile(argv[3])));
            return 0;
        }
        return Usage();
    } catch (const std::exception& failure) {
        std::cerr << "help_pages: " << failure.what() << "\n";
        return 1;
    }
}
