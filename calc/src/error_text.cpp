#include "calc/error_text.h"

#include <cstddef>

#include "calc/number_text.h"

namespace calc {

namespace {

// U+2066...U+2069 (LRI, RLI, FSI, PDI) are E2 81 A6...A9 in UTF-8.
constexpr std::string_view kFsi = "\u2068";
constexpr std::string_view kPdi = "\u2069";

bool isIsolateAt(std::string_view text, std::size_t at, unsigned char last) {
    return at + 2 < text.size() && text[at] == '\xe2' && text[at + 1] == '\x81' &&
           static_cast<unsigned char>(text[at + 2]) == last;
}

// Every character beyond ASCII ends in a byte of 0x80 or more, which sorts
// after "." as the character itself does.
bool wantsFullStop(std::string_view message) {
    return !message.empty() && static_cast<unsigned char>(message.back()) > '.';
}

}  // namespace

std::string errorText(std::string_view message) {
    std::string text(message);
    if (wantsFullStop(message)) text += '.';
    return text;
}

std::string errorText(const std::exception& error) {
    const auto* conversion = dynamic_cast<const ConversionError*>(&error);
    if (!conversion) return errorText(error.what());
    // what() ends at a NUL the text may hold, so the message is put together
    // again from the library's words and the whole text.
    const std::string opening(ConversionError::kOpening);
    const std::string closing(ConversionError::kClosing);
    const std::string& text = conversion->text();
    std::string shown = opening + isolatedUserText(text) + closing;
    if (wantsFullStop(opening + text + closing)) shown += '.';
    return shown;
}

std::string isolatedUserText(std::string_view text) {
    std::string visible;
    visible.reserve(text.size() + 2 * kFsi.size());
    std::size_t open = 0;       // isolates the text opens and leaves open
    std::size_t unmatched = 0;  // PDIs that would close the isolate around it
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            // U+2400 + byte, U+2421 for DEL: E2 90 80+byte, E2 90 A1.
            const unsigned char picture = byte == 0x7f ? 0xa1 : static_cast<unsigned char>(0x80 + byte);
            visible += '\xe2';
            visible += '\x90';
            visible += static_cast<char>(picture);
            continue;
        }
        visible += static_cast<char>(byte);
        if (isIsolateAt(text, i, 0xa6) || isIsolateAt(text, i, 0xa7) || isIsolateAt(text, i, 0xa8)) {
            ++open;
        } else if (isIsolateAt(text, i, 0xa9)) {
            if (open > 0) {
                --open;
            } else {
                ++unmatched;
            }
        }
    }
    std::string shown;
    shown.reserve(visible.size() + (unmatched + open + 2) * kFsi.size());
    for (std::size_t i = 0; i <= unmatched; ++i) shown += kFsi;
    shown += visible;
    for (std::size_t i = 0; i <= open; ++i) shown += kPdi;
    return shown;
}

}  // namespace calc
