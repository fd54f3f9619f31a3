/*
 * Remembers a generated program and its image words for each distinct set of bindings, so that a
 * block bound like an earlier one can reuse them.
 */
#include "codegen/generated_block_cache.h"

#include "codegen/block_program.h"

GeneratedBlockCache::Key GeneratedBlockCache::KeyOf(const BlockRecord& block)
{
    return {block.outputSources[0], block.outputSources[1], OutputStore(block, 0), OutputStore(block, 1)};
}

const GeneratedBlock* GeneratedBlockCache::find(const BlockRecord& block) const
{
    const auto found = blocks_.find(KeyOf(block));
    // The pointer refers into the map; a later remember with the same key overwrites the entry it
    // points to.
    return found == blocks_.end() ? nullptr : &found->second;
}

void GeneratedBlockCache::remember(const BlockRecord& block, GeneratedBlock generated)
{
    // insert_or_assign replaces any entry already stored under the same four texts.
    blocks_.insert_or_assign(KeyOf(block), std::move(generated));
}
