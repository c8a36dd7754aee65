#pragma once

#include <string>

namespace nam
{
/** Before a model's text is parsed into a JSON tree: checks that the memory
    the tree takes (about twenty times the text), and what freeing it takes,
    can be had. A parse that runs out of memory halfway can't be undone
    safely (the tree's clean-up itself allocates), so it must not start.
    Throws std::bad_alloc when the memory can't be had; a text that is not
    JSON passes, for the parser to refuse. Any thread but the audio one. */
void checkParseMemory (const std::string& text);
} // namespace nam
