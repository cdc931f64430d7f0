#pragma once
// MD5 digests of texts and files as 32 lower-case hexadecimal digits, and a JSON minifier and
// pretty-printer, so that two JSON files that differ only in white space outside their strings
// get the same digest.

#include <filesystem>
#include <string>
#include <string_view>

class WrenfoldMd5Helper {
public:
    WrenfoldMd5Helper() = delete;

    // The digest of the text's UTF-8 bytes.
    static std::string GetStringMD5(std::string_view content);
    // The digest of the file's bytes; the empty text when the file does not exist, or (with an
    // error line) cannot be read.
    static std::string GetByteFileMD5(const std::filesystem::path& path);
    // The digest of the file's text (read as UTF-8) after Compress; the empty text as above.
    static std::string GetJsonFileMD5(const std::filesystem::path& path);

    // The JSON text without the white space outside its strings. A backslash inside a string
    // escapes the character after it, so an escaped quote does not end the string.
    static std::string Compress(std::string_view json);
    // The JSON text pretty-printed, one member or element per line, indented with tabs; the
    // first element of an array stays on the line of its "[".
    static std::string Format(std::string_view json);
};
