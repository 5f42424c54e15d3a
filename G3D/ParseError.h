#pragma once

#include <exception>
#include <string>

namespace G3D {

// A fault in a text value, either while its text is read (syntax) or while a reader
// interprets the value (a key, a type, a size it does not accept).
//
// `line` and `character` are 1-based and point at the first character of the token or value
// concerned; both are 0 when the fault concerns a file as a whole (a file that cannot be read).
// `filename` is empty for text that came from no file.
class ParseError : public std::exception {
public:
    std::string filename;
    int line = 0;
    int character = 0;
    // The fault alone, without the position.
    std::string message;

    ParseError() = default;
    ParseError(const std::string& file, int lineNumber, int characterNumber, const std::string& msg);

    // "file:line(character): " ("line(character): " without a file name), for prefixing a
    // message; empty when the fault concerns a whole file (line 0).
    std::string formatFileInfo() const;

    // formatFileInfo() followed by `message`.
    const char* what() const noexcept override;

private:
    // Rebuilt on each what(), since the fields are public and may change after construction.
    mutable std::string m_what;
};

} // namespace G3D
