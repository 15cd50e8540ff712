#pragma once
// Whether a text is a well-formed XML document (XML 1.0), so that the fuzz
// target can check a run's MusicXML without trusting the code that wrote it:
// one root element, every element closed in order, attribute values quoted,
// only the predefined and numeric character references, and text of XML
// characters in well-formed UTF-8. A DOCTYPE is skipped, not read.
//
// The text is read once, front to back, and what it holds can be watched as
// it is read (XmlEvents), so that a check of the document's content needs no
// second pass over a score of megabytes.

#include <string>
#include <string_view>

namespace tabcheck {

// What the reader meets, in the document's order. A self-closing element is
// a start and an end; text is each run of characters between two tags, raw
// (references not replaced), and is passed only once its element is known.
class XmlEvents {
public:
    virtual ~XmlEvents() = default;
    virtual void start(std::string_view name) = 0;
    virtual void attribute(std::string_view name) = 0;
    virtual void text(std::string_view raw) = 0;
    virtual void end(std::string_view name) = 0;
};

// Empty when `text` is well-formed, else what is wrong and where.
std::string xml_fault(std::string_view text);

// The same, telling `events` what it reads up to the first fault.
std::string xml_fault(std::string_view text, XmlEvents& events);

} // namespace tabcheck
