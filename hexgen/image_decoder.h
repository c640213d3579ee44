#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hexgen/hex_template.h"
#include "hexgen/morse_decoder.h"
#include "hexgen/synthesizer.h"

namespace wendalux {

// One thing wrong with an image, German, naming what and why (record, word, value).
struct ImageDefect {
    int Line = 0;  // line of the file, from 1; 0 for the file as a whole
    std::string Message;
};

// What the patch wrote into an image.
struct ImageContents {
    double P1 = 0;
    double P2 = 0;
    char P3Nibble = 0;             // the "F" written with P2's first digit, part of P3
    std::uint8_t DividerCode = 0;  // 0x00 to 0x70
    int Divider = 0;               // 6 * 2^n for code n * 16
    bool IdentEnabled = false;
    bool ExternalKeying = false;
    std::vector<std::uint8_t> IdentBytes;  // through the last byte that is not 0
    DecodedMorse Morse;
};

struct ImageInspection {
    std::vector<ImageDefect> Defects;  // empty: an image of the template, decoded
    ImageContents Contents;            // filled only when there are no defects
};

// Checks the lines of an image (without line ends) as Intel HEX: characters, lengths,
// checksums, record types and the record count against the template. Then compares it with the
// template word by word: every word outside the placeholders and switches must be the
// template's, every placeholder must keep its opcode, every switch must be its word or a NOP.
// Then decodes the synthesizer bytes, switches and identification. Throws FileError (naming
// templatePath) when the template lacks a word the patch needs.
ImageInspection InspectImageLines(const std::vector<std::string>& lines,
                                  const TemplateRecords& templateRecords,
                                  const std::filesystem::path& templatePath);

// The synthesizer setting of decoded contents: P1, P2, divider and code, P3 =
// kFeedbackDenominator, and the given corrected reference (MHz).
SynthesizerData SynthesizerOf(const ImageContents& contents, double correctedReference);

}  // namespace wendalux
