#pragma once
// The page's files (web/page/), built into the program.
#include <string_view>
#include <vector>

namespace zorvane::web {

struct PageFile {
    std::string_view name;  ///< as in web/page/, e.g. "index.html"
    std::string_view bytes;
};

const std::vector<PageFile>& PageFiles();

}  // namespace zorvane::web
