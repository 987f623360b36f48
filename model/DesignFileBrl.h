#pragma once
// The native design file's attribute helper, shared with tests.

#include <cstddef>

namespace tinyxml2 {
class XMLElement;
}

// When the element has the attribute, copies at most size bytes of its value
// into destination and ends it at position size - 1; otherwise leaves the
// destination unchanged.
void CopyAttributeText(const tinyxml2::XMLElement* element, const char* name, char* destination, size_t size);
