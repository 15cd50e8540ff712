#pragma once
// Whether a text is a well-formed XML document (XML 1.0), so that the fuzz
// target can check a run's MusicXML without trusting the code that wrote it:
// one root element, every element closed in order, attribute values quoted,
// only the predefined and numeric character references, and text of XML
// characters in well-formed UTF-8. A DOCTYPE is skipped, not read.

#include <string>
#include <string_view>

namespace tabcheck {

// Empty when `text` is well-formed, else what is wrong and where.
std::string xml_fault(std::string_view text);

} // namespace tabcheck
