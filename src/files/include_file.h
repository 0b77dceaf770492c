#pragma once

#include <string>
#include <string_view>

namespace gatecalc {

// An include file created anew (truncated) by a relative name in the current
// directory. Every open, write and close is checked; on a failure the file is
// closed, left as far as it got, and the input/output failure is raised.
class IncludeFile {
public:
    explicit IncludeFile(const std::string& name);
    ~IncludeFile();
    IncludeFile(const IncludeFile&) = delete;
    IncludeFile& operator=(const IncludeFile&) = delete;

    void Write(std::string_view text);
    void Close();

private:
    int fd_;
};

// Creates the file, writes the text and closes it.
void WriteWholeFile(const std::string& name, std::string_view text);

} // namespace gatecalc
