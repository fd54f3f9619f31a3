/*
 * Builds the structure file bytes from the block table. Blocks that get an address are placed by
 * network address and checked for range, collisions and count, and are then written in ascending
 * address order. The layout is a 14-byte header, one two-byte pointer per block, one 12-byte entry
 * per block, and then the texts, appended as the loop runs, each after a length byte. Every stored
 * pointer is a byte offset plus kStructureBase. On any error the message is set and the function
 * returns at once, with bytes left as far as they had been built.
 */
#include "codegen/structure_file.h"

#include "model/recognition.h"
#include "text/cp1251.h"

#include <array>

namespace {

constexpr std::size_t kHeaderSize = 14;
constexpr std::size_t kEntrySize = 12;
constexpr std::size_t kAddressPlaces = 111; // network addresses 0..110

// Little-endian: the value 0x0812 puts 0x12 at offset and 0x08 at offset + 1, and bits above the
// low 16 are dropped.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t value)
{
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

Text Quoted(const Text& text)
{
    return u"«" + text + u"»";
}

} // namespace

StructureFileBuild BuildStructureFile(const Project& project)
{
    StructureFileBuild build;
    const std::size_t count = project.addressedCount;

    // Indexed by address, with empty places left null, so the later walk over places yields blocks
    // in ascending address order.
    std::array<const BlockRecord*, kAddressPlaces> places{};
    for (const BlockRecord& block : project.blocks) {
        if (!BlockTypeGetsAddress(block.type))
            continue;
        if (block.address >= kAddressPlaces) {
            build.error = u"Ошибка! Блок " + Quoted(block.name) + u" имеет сетевой адрес " + Decimal(block.address) +
                          u", для которого нет места в файле структуры (допустимо не более 110).";
            return build;
        }
        if (places[block.address] != nullptr) {
            build.error = u"Ошибка! Блоки " + Quoted(places[block.address]->name) + u" и " + Quoted(block.name) +
                          u" имеют один сетевой адрес " + Decimal(block.address) + u".";
            return build;
        }
        places[block.address] = &block;
    }
    // Counts occupied places. count comes from addressedCount and not from this walk, so a
    // mismatch means the stored count disagrees with the blocks placed.
    std::size_t described = 0;
    for (const BlockRecord* block : places)
        described += block != nullptr ? 1 : 0;
    if (described != count) {
        build.error = u"Ошибка! Число блоков с сетевым адресом (" + Decimal(static_cast<long long>(count)) +
                      u") не совпадает с числом описываемых блоков (" + Decimal(static_cast<long long>(described)) +
                      u").";
        return build;
    }

    std::vector<std::uint8_t>& bytes = build.bytes;
    // entries is the offset of the first 12-byte entry. With three blocks it is 14 + 2·3 = 20, and
    // the texts then start at 20 + 12·3 = 56.
    const std::size_t entries = kHeaderSize + 2 * count;
    bytes.assign(entries + kEntrySize * count, 0);
    // With base 0x0800 this writes 0x080C at offset 0, and the word at offset 12 becomes 0x080E,
    // the address of the pointer table right after the header.
    PutWord(bytes, 0, kStructureBase + 12);
    bytes[8] = static_cast<std::uint8_t>(count >> 8); // the block count alone is high byte first
    bytes[9] = static_cast<std::uint8_t>(count & 0xFF);
    PutWord(bytes, 12, kStructureBase + kHeaderSize);

    std::size_t k = 0;
    for (const BlockRecord* block : places) {
        if (block == nullptr)
            continue;
        // k counts written blocks, not addresses, so pointers and entries are packed without gaps
        // for empty places.
        const std::size_t entry = entries + kEntrySize * k;
        PutWord(bytes, kHeaderSize + 2 * k, kStructureBase + entry);
        // The entry's first word is the type code times 16. The next five words point to the name,
        // the two input texts and the two output texts, in that order.
        PutWord(bytes, entry, static_cast<unsigned>(CodeOf(block->type)) * 16u);
        const Text* texts[] = {&block->name, &block->inputs[0].text, &block->inputs[1].text, &block->outputs[0].text,
                               &block->outputs[1].text};
        for (std::size_t word = 0; word < 5; ++word) {
            // An empty text leaves its pointer word zero and adds no bytes. A text of only spaces
            // passes this check and is stored with length 0.
            if (texts[word]->empty())
                continue;
            std::string stored;
            try {
                stored = EncodeCp1251(Trim(*texts[word]));
            } catch (const NotInCodePage& error) {
                build.error = u"Ошибка! " + FromUtf8(error.what()) + u"; файл структуры не построен.";
                return build;
            }
            // The length byte holds at most 255, so a longer encoded text cannot be stored.
            if (stored.size() > 255) {
                build.error = u"Ошибка! Текст " + Quoted(Trim(*texts[word])) + u" блока " + Quoted(block->name) +
                              u" длиннее 255 байт и не помещается в файл структуры.";
                return build;
            }
            // Taken before the push, so the pointer addresses the length byte, which the text
            // bytes follow.
            PutWord(bytes, entry + 2 + 2 * word, kStructureBase + bytes.size());
            bytes.push_back(static_cast<std::uint8_t>(stored.size()));
            bytes.insert(bytes.end(), stored.begin(), stored.end());
        }
        ++k;
    }
    return build;
}
