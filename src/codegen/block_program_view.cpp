/*
 * Renders a block's program list line by line beside the hex of its image word, inserting a CRC
 * line for the check word after every nine program lines.
 */
#include "codegen/block_program_view.h"

namespace {

// A word past the image (a program longer than its image) is shown as 0.
std::uint16_t WordAt(const BlockRecord& block, std::size_t index)
{
    return index < block.codeWords.size() ? block.codeWords[index] : 0;
}

} // namespace

Text HexWord(std::uint16_t word)
{
    // The lowest nibble is written last, so 0x0b61 gives "0b61".
    static const char16_t digits[] = u"0123456789abcdef";
    Text text(4, u'0');
    for (int i = 3; i >= 0; --i, word = static_cast<std::uint16_t>(word >> 4))
        text[static_cast<std::size_t>(i)] = digits[word & 0xF];
    return text;
}

std::vector<Text> BlockProgramView(const Project& project, TextView blockName)
{
    std::vector<Text> view;
    for (const BlockRecord& block : project.blocks) {
        if (block.name != blockName)
            continue;
        if (!block.programList)
            return view;
        std::size_t inGroup = 0;
        std::size_t checkWords = 0;
        for (std::size_t j = 0; j < block.programList->size(); ++j) {
            // Image words interleave check words, so line j reads word j + checkWords: the tenth
            // line (j = 9) follows a CRC of word 9 and shows word 10.
            if (inGroup >= 9) {
                view.push_back(u"CRC(" + HexWord(WordAt(block, j + checkWords)) + u")");
                ++checkWords;
                inGroup = 0;
            }
            view.push_back((*block.programList)[j] + u" (" + HexWord(WordAt(block, j + checkWords)) + u")");
            ++inGroup;
        }
        return view;
    }
    return view;
}
