// The tree file: any bytes give a tree with one node per line or a
// std::runtime_error, and the tree written back reads as the same tree.
#include "fuzz_support.h"
#include "persist/tree_file.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Lines lines = DecodeUtf16LeLines(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<TreeNode> tree;
    try {
        tree = ParseTreeFileLines(lines);
    } catch (const std::runtime_error&) {
        FUZZ_CHECK(lines.size() >= 2);
        return 0;
    }
    FUZZ_CHECK(CountNodes(tree) == lines.size());
    FUZZ_CHECK(lines.empty() || tree.size() >= 1);

    const Lines written = TreeFileLines(tree);
    FUZZ_CHECK(written.size() == lines.size());
    FUZZ_CHECK(SameTreeTexts(ParseTreeFileLines(written), tree));
    FUZZ_CHECK(DecodeUtf16LeLines(EncodeUtf16LeLines(written, true)) == written);
    return 0;
}
