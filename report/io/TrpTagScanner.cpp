/*
 * Splits a byte view into tags with one forward cursor and records each opening tag as an Element
 * in a flat vector. The elements are linked into a tree by their firstChild and nextSibling
 * indices. scan() resets all state and requires the first tag to be the ?xml declaration. It then
 * takes tags from nextTag() into a stack of open elements: opening tags go through addElement()
 * and are linked under the innermost open element, and closing tags pop it. Each error path
 * records an offset and a phrase through fail(), which turns the offset into a line and column
 * with position().
 */
#include "TrpTagScanner.h"

#include <cstring>

namespace {
// Gives null when c does not occur in [from, end); an empty range passes a length of 0 to memchr
// and so also gives null.
const char* findByte(const char* from, const char* end, char c) {
    return static_cast<const char*>(std::memchr(from, c, static_cast<size_t>(end - from)));
}

// Jumps to each candidate first byte and compares the whole text there; gives null once fewer than
// strlen(text) bytes remain. For example, searching "-->" in "a-b-->" rejects the '-' at index 1
// because the next bytes differ, then returns the one at index 3.
const char* findText(const char* from, const char* end, const char* text) {
    const size_t length = std::strlen(text);
    while (from != nullptr && static_cast<size_t>(end - from) >= length) {
        from = findByte(from, end, text[0]);
        // Checked again after the jump, since the candidate may sit too close to the end for a
        // full comparison.
        if (from == nullptr || static_cast<size_t>(end - from) < length) {
            return nullptr;
        }
        if (std::memcmp(from, text, length) == 0) {
            return from;
        }
        ++from;
    }
    return nullptr;
}

// Folds only ASCII A to Z to lower case; every other byte, including each byte of a UTF-8
// sequence, must match exactly.
bool sameIgnoringCase(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        x = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
        y = (y >= 'A' && y <= 'Z') ? static_cast<char>(y - 'A' + 'a') : y;
        if (x != y) {
            return false;
        }
    }
    return true;
}

// A tag without a space is all name; with one, the name ends before the first space.
QByteArrayView tagName(QByteArrayView tag) {
    const qsizetype space = tag.indexOf(' ');
    return space < 0 ? tag : tag.first(space);
}

QString closingTag(QByteArrayView name) {
    return QStringLiteral("</") + QString::fromUtf8(name) + QLatin1Char('>');
}
} // namespace

TrpTagScanner::Position TrpTagScanner::position(qsizetype offset) const {
    Position p;
    p.offset = offset;
    qsizetype lineStart = 0;
    for (qsizetype i = m_data.indexOf('\n'); i >= 0 && i < offset; i = m_data.indexOf('\n', i + 1)) {
        ++p.line;
        lineStart = i + 1;
    }
    p.column = static_cast<int>(offset - lineStart) + 1;
    return p;
}

// Always returns false, so callers can write "return fail(...)"; a later call overwrites the
// earlier failure.
bool TrpTagScanner::fail(qsizetype offset, const QString& what) {
    m_failure = {position(offset), what};
    return false;
}

// On Tag, tag holds the bytes between "<" and ">" and tagOffset the offset of the "<", and m_pos
// moves past the ">". Bytes before a "<" are skipped unread. On Error the failure is already
// recorded and m_pos is left unchanged.
TrpTagScanner::TagResult TrpTagScanner::nextTag(QByteArrayView& tag, qsizetype& tagOffset) {
    const char* begin = m_data.data();
    const char* end = begin + m_data.size();
    for (;;) {
        if (m_pos >= m_data.size()) {
            return TagResult::End;
        }
        const char* lt = findByte(begin + m_pos, end, '<');
        if (lt == nullptr) {
            m_pos = m_data.size();
            return TagResult::End;
        }
        // Checked before the plain tag case, so a ">" inside a comment does not end it; the loop
        // then looks for the next "<" after "-->".
        if (end - lt >= 4 && std::memcmp(lt, "<!--", 4) == 0) {
            const char* close = findText(lt + 4, end, "-->");
            if (close == nullptr) {
                fail(lt - begin, QStringLiteral("comment not closed before the end of the file"));
                return TagResult::Error;
            }
            m_pos = (close + 3) - begin;
            continue;
        }
        const char* start = lt + 1;
        const char* gt = findByte(start, end, '>');
        if (gt == nullptr) {
            fail(lt - begin, QStringLiteral("tag not closed before the end of the file"));
            return TagResult::Error;
        }
        // Only the span up to the first ">" is searched, so a "<" there means the earlier "<"
        // never got its own ">".
        if (const char* inner = findByte(start, gt, '<')) {
            fail(inner - begin, QStringLiteral("\"<\" inside a tag"));
            return TagResult::Error;
        }
        // The view excludes both angle brackets: "<a b/>" gives "a b/".
        tag = QByteArrayView(start, gt - start);
        tagOffset = lt - begin;
        m_pos = (gt + 1) - begin;
        return TagResult::Tag;
    }
}

// Splits the tag text at its first space into a name and an attribute text, and drops one trailing
// space from the attributes. A final "/" on either part is stripped as the self-closing mark. For
// "br/" the name becomes "br"; for "a x=\"1\"/" the attributes become x="1". In both cases closed
// is true.
int TrpTagScanner::addElement(QByteArrayView tag, qsizetype offset, bool& closed) {
    Element e;
    e.offset = offset;
    const qsizetype space = tag.indexOf(' ');
    if (space < 0) {
        e.name = tag;
    } else {
        e.name = tag.first(space);
        e.attributes = tag.sliced(space + 1);
        if (e.attributes.endsWith(' ')) {
            e.attributes.chop(1);
        }
    }
    closed = false;
    if (e.name.endsWith('/')) {
        e.name.chop(1);
        closed = true;
    }
    if (e.attributes.endsWith('/')) {
        e.attributes.chop(1);
        closed = true;
    }
    // Appended before its links are known; scan() fills in firstChild and nextSibling through the
    // returned index.
    m_elements.push_back(e);
    return static_cast<int>(m_elements.size()) - 1;
}

// Resets every member first, so one scanner can be reused. A failed scan keeps the elements read
// so far, with m_failure describing the break.
bool TrpTagScanner::scan(QByteArrayView data) {
    m_data = data;
    m_pos = 0;
    m_oldStyle = false;
    m_root = -1;
    m_elements.clear();
    m_failure = {};

    QByteArrayView tag;
    qsizetype tagOffset = 0;
    // A comment before the declaration is skipped inside nextTag, but any other first tag is an
    // error.
    switch (nextTag(tag, tagOffset)) {
    case TagResult::Error:
        return false;
    case TagResult::End:
        return fail(m_data.size(), QStringLiteral("the end of the file where <?xml was expected"));
    case TagResult::Tag:
        if (!tag.startsWith("?xml")) {
            return fail(tagOffset, QStringLiteral("the document does not begin with <?xml"));
        }
        break;
    }
    // Takes up to three bytes after version=" and does not look for the closing quote; std::min
    // clamps this when the declaration ends sooner. "1.0" with no "standalone" anywhere in the
    // declaration marks old-style; a declaration without a version keeps it false.
    const qsizetype version = tag.indexOf("version=\"");
    if (version >= 0) {
        const QByteArrayView value =
            tag.sliced(version + 9).first(std::min<qsizetype>(3, tag.size() - version - 9));
        m_oldStyle = value == "1.0" && tag.indexOf("standalone") < 0;
    }

    // Open elements, innermost last, each with the last child added so far.
    struct Open {
        // Index into m_elements of the open element.
        int element;
        // Last child linked so far, -1 until the first one. This lets a new sibling be appended
        // without walking the chain.
        int lastChild;
    };
    std::vector<Open> stack;
    for (;;) {
        const TagResult result = nextTag(tag, tagOffset);
        if (result == TagResult::Error) {
            return false;
        }
        if (result == TagResult::End) {
            return true; // missing closing tags are accepted
        }
        // The closing name is the text after "/" up to the first space. It is compared with the
        // innermost open element, ignoring ASCII case.
        if (tag.startsWith('/')) {
            const QByteArrayView closing = tagName(tag).sliced(1);
            if (stack.empty()) {
                return fail(tagOffset,
                            QStringLiteral("closing tag %1 with no element open").arg(closingTag(closing)));
            }
            const Element& open = m_elements[static_cast<size_t>(stack.back().element)];
            if (!sameIgnoringCase(closing, open.name)) {
                return fail(tagOffset, QStringLiteral("closing tag %1 where %2 was expected")
                                           .arg(closingTag(closing), closingTag(open.name)));
            }
            stack.pop_back();
            // Closing the root ends the scan with success.
            if (stack.empty()) {
                return true; // whatever follows the root element is not read
            }
            continue;
        }
        bool closed = false;
        const int index = addElement(tag, tagOffset, closed);
        // With an empty stack, the new element is the root; scanning stops when that root closes,
        // so at most one root is recorded.
        if (stack.empty()) {
            m_root = index;
        } else {
            Open& parent = stack.back();
            // The first child goes into the parent's firstChild, and later ones go into the
            // previous child's nextSibling.
            if (parent.lastChild < 0) {
                m_elements[static_cast<size_t>(parent.element)].firstChild = index;
            } else {
                m_elements[static_cast<size_t>(parent.lastChild)].nextSibling = index;
            }
            parent.lastChild = index;
        }
        if (!closed) {
            // Checked only for elements that would stay open, so a self-closed element at the
            // deepest level is still accepted. The failing element has already been added to
            // m_elements.
            if (static_cast<int>(stack.size()) >= MaxDepth) {
                return fail(tagOffset, QStringLiteral("elements nested deeper than %1 levels").arg(MaxDepth));
            }
            stack.push_back({index, -1});
        } else if (stack.empty()) {
            return true; // a self-closed root
        }
    }
}
