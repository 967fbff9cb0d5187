/*
 * Reads C headers and registers the structs they declare, with member types, sizes, dimensions,
 * initial values and annotations. A file is stripped of comments, its includes are parsed
 * recursively, its defines are collected, and each struct is rewritten as one line of
 * blank-separated tokens that DeclarationReader walks. Included files come first, because a member
 * can only use a struct type that is already in the registry. The spacing produced by the
 * extraction step is a contract with the reader, which splits at blanks and recognises the end of
 * a declaration by its exact spelling. A declaration in an unsupported form is reported and
 * skipped, and reading goes on with the next.
 */
#include "sdk/svg/HeaderParser.h"

#include "platform/File.h"
#include "platform/StringNumber.h"
#include "sdk/core/ColorParser.h"
#include "sdk/core/DataType.h"
#include "sdk/core/Dimension.h"
#include "sdk/core/NestingLimit.h"
#include "sdk/core/Notice.h"
#include "sdk/core/StructItem.h"
#include "sdk/core/TextConvert.h"
#include "sdk/core/TypedMemory.h"
#include "sdk/page/PageProjectServices.h"
#include "sdk/svg/ProjectReport.h"
#include "sdk/svg/StructRegistry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

namespace {

// The words that may begin a member declaration or are passed over before one.
constexpr char16_t kKeywordList[] =
    u"asm, auto, break, case, char, const, continue, default, do, double, else, extern, float, "
    u"for, goto, if, int, long, register, return, short, signed, sizeof, static, struct, "
    u"switch, typedef, union, unsigned, void, volatile, while, catch, class, delete, except, "
    u"finally, friend, inline, new, operator, private, protected, public, temp1late, this, "
    u"throw, try, virtual, alignas, reinterpret_cast, alignof, dynamic_cast, requires, and, "
    u"and_eq, enum, explicit, atomic_cancel, export, atomic_commit, extern, static, "
    u"atomic_noexcept, static_assert, static_cast, bitand, bitor, friend, bool, synchronized, "
    u"import, thread_local, char16_t, char32_t, module, mutable, compl, namespace, typeid, "
    u"concept, typename, noexcept, union, constexpr, not, const_cast, not_eq, using, nullptr, "
    u"co_await, co_return, or, co_yield, or_eq, wchar_t, decltype, xor, delete, public, xor_eq, "
    u"register, override, final, void*";

constexpr const char16_t *kAnnotations[] = {u"_readonly", u"_visibility", u"_color", u"_min",
                                            u"_max",      u"_unit",       u"_desc"};

bool IsAnnotation(const CString &word) {
  return std::any_of(std::begin(kAnnotations), std::end(kAnnotations),
                     [&word](const char16_t *a) { return word == a; });
}

bool IsIdentifierChar(char16_t c) {
  return c == u'_' || (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') ||
         (c >= u'A' && c <= u'Z');
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

// Tokenize passes over runs of delimiters and sets pos negative when nothing is left, so no part
// is empty: "[3][4]" split at "[]" gives 3 and 4.
std::vector<CString> Split(const CString &text, const char16_t *delims) {
  std::vector<CString> parts;
  int pos = 0;
  for (CString part = text.Tokenize(delims, pos); pos >= 0; part = text.Tokenize(delims, pos))
    parts.push_back(part);
  return parts;
}

// The end of the line that holds pos: the next line feed, or the end of the text.
int LineEnd(const CString &text, int pos) {
  const int end = text.Find(u'\n', pos);
  return end < 0 ? text.GetLength() : end;
}

// The folder part of a path, up to and with its last separator of either kind.
CString FolderOf(const CString &path) {
  const int cut = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return path.Left(cut + 1);
}

// Index after the string or character literal that opens at start (its closing quote, or the
// end of its line when it is not closed).
int SkipLiteral(const CString &text, int start) {
  const char16_t quote = text[start];
  int i = start + 1;
  // A backslash takes the next character with it, so an escaped quote does not close the literal.
  // An unclosed literal ends before the line feed, which the caller then handles as ordinary text.
  for (; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (c == u'\\')
      ++i;
    else if (c == quote)
      return i + 1;
    else if (c == u'\n')
      return i;
  }
  return text.GetLength();
}

// Removes the comments of C text: a line comment up to its line feed (kept), a block comment
// as one blank. Comment marks inside string and character literals and inside other comments
// are plain text.
CString StripComments(const CString &text) {
  CString out;
  out.Preallocate(text.GetLength());
  const int length = text.GetLength();
  for (int i = 0; i < length;) {
    const char16_t c = text[i];
    if (c == u'/' && text[i + 1] == u'/') {
      i = LineEnd(text, i);
    } else if (c == u'/' && text[i + 1] == u'*') {
      const int close = text.Find(u"*/", i + 2);
      i = close < 0 ? length : close + 2;
      out.AppendChar(u' ');
    } else if (c == u'"' || c == u'\'') {
      const int end = SkipLiteral(text, i);
      out.Append(text.GetString() + i, end - i);
      i = end;
    } else {
      out.AppendChar(c);
      ++i;
    }
  }
  return out;
}

// Records every "#define NAME VALUE" line and removes it (its line feed stays). Name and value
// are cut at the first tab, else at the first blank; a define without a value is ignored.
void ProcessDefines(CString &text, CHeaderParser::DefineTable &defines) {
  // pos is not advanced after the deletion, since the text that follows has moved up to it. For
  // "#define MAX 10" the rest is "MAX 10", cut at index 3 into MAX and 10. A name defined twice
  // keeps its last value.
  int pos = 0;
  while ((pos = text.Find(u"#define", pos)) >= 0) {
    const int end = LineEnd(text, pos);
    const CString rest = Trimmed(text.Mid(pos + 7, end - pos - 7));
    int cut = rest.Find(u'\t');
    if (cut < 0)
      cut = rest.Find(u' ');
    if (cut >= 0)
      defines[Trimmed(rest.Left(cut))] = Trimmed(rest.Mid(cut + 1));
    text.Delete(pos, end - pos);
  }
}

// Position of the next word "struct" at or after from, -1 when none.
int FindStructWord(const CString &text, int from) {
  // Both neighbours are tested so that mystruct and struct_size do not count as the word.
  for (int p = text.Find(u"struct", from); p >= 0; p = text.Find(u"struct", p + 1)) {
    if ((p == 0 || !IsIdentifierChar(text[p - 1])) && !IsIdentifierChar(text[p + 6]))
      return p;
  }
  return -1;
}

// Index of the brace that closes the one at open, -1 when the text ends first.
int MatchingBrace(const CString &text, int open) {
  int depth = 0;
  for (int i = open; i < text.GetLength();) {
    const char16_t c = text[i];
    // Braces inside literals must not change the depth, so literals are jumped over whole.
    if (c == u'"' || c == u'\'') {
      i = SkipLiteral(text, i);
      continue;
    }
    if (c == u'{') {
      ++depth;
    } else if (c == u'}' && --depth == 0) {
      return i;
    }
    ++i;
  }
  return -1;
}

// The character as the declaration text writes it: white space as a blank, punctuation
// between blanks.
void AppendSpaced(CString &out, char16_t c) {
  // The reader splits at blanks only, so punctuation has to stand alone: "int a,b;" becomes the
  // tokens int a , b ; while brackets are not separated and a[2] stays one token.
  switch (c) {
  case u'\r':
  case u'\n':
  case u'\t':
    out.AppendChar(u' ');
    break;
  case u'*':
  case u'&':
  case u',':
  case u';':
  case u'{':
  case u'(':
  case u'}':
  case u')':
    out.AppendChar(u' ');
    out.AppendChar(c);
    out.AppendChar(u' ');
    break;
  default:
    out.AppendChar(c);
  }
}

// The value of a define, followed through defines whose values are names in turn; found
// tells whether word is a define at all. A chain that comes back to a name stops there.
CString ResolveDefine(const CHeaderParser::DefineTable &defines, const CString &word, bool &found) {
  auto it = defines.find(word);
  found = it != defines.end();
  if (!found)
    return word;
  std::unordered_set<CString> visited{word};
  CString value = it->second;
  // With N defined as M and M as 10, the value goes from M to 10 and stops at the digit. With A
  // and B defined as each other, the second insert of A fails and the loop ends with a name
  // instead of running on.
  while (!(value[0] >= u'0' && value[0] <= u'9') && visited.insert(value).second) {
    it = defines.find(value);
    if (it == defines.end())
      break;
    value = it->second;
  }
  return value;
}

// Why a member declarator gave no member.
enum class MemberFault { None, UnknownType, BadDimension, TooLarge };

// The members of one member declaration (the text after its type up to its ';'); fault tells
// why a declarator was refused, the members before it are kept.
std::vector<StructMemberItem> ParseMemberDeclaration(CStructRegistry &registry,
                                                     const CString &declaration,
                                                     const CString &structName,
                                                     const CString &typeText,
                                                     const CHeaderParser::DefineTable &defines,
                                                     MemberFault &fault, CString &faultName) {
  std::vector<StructMemberItem> members;
  fault = MemberFault::None;
  // Parentheses mark a method, which gives no members and no fault, so it is passed over without a
  // message.
  if (declaration.FindOneOf(u"()") >= 0)
    return members;
  CString joined;
  // Gluing the tokens together undoes the spacing within a declarator, and each comma turns into
  // the separator: "a [2] , * p ;" becomes "a[2] *p", which the next loop splits in two.
  for (const CString &token : Split(declaration, u" ")) {
    if (token == u";")
      break;
    if (token == u",")
      joined.AppendChar(u' ');
    else
      joined += token;
  }
  for (const CString &declarator : Split(joined, u" ")) {
    int code;
    int elementSize;
    StructItem *nested = nullptr;
    if (declarator.FindOneOf(u"*&") < 0) {
      code = DataTypeNameToCode(typeText);
      elementSize = registry.GetTypeSize(typeText);
      // The struct being read is registered only when its declaration closes, so its own name is
      // not looked up as a nested type.
      if (code == DEF_STRUCT && typeText != structName)
        nested = registry.FindStructItem(typeText);
    } else {
      // A pointer whose type name is not known, such as one to a struct, is stored as a void
      // pointer. Its size is that of the pointer, not of the type it points to, and the member
      // name keeps its leading sign.
      const CString pointer = typeText + u"*";
      code = IsDataTypeName(pointer) ? DataTypeNameToCode(pointer) : DEF_VOID_PTR;
      elementSize = GetDataTypeSize(code);
    }
    if (elementSize <= 0) {
      fault = MemberFault::UnknownType;
      faultName = declarator;
      // Only this declarator is dropped; a pointer after it in the same declaration can still be
      // accepted.
      continue;
    }
    StructMemberItem member;
    const int open = declarator.Find(u'[');
    if (open >= 0) {
      member.name = declarator.Left(open);
      const int close = declarator.ReverseFind(u']');
      const std::vector<CString> words = Split(declarator.Mid(open + 1, close - open - 1), u"[]");
      // Empty brackets leave no words, and an array without a size cannot be laid out.
      if (words.empty()) {
        fault = MemberFault::BadDimension;
        faultName = declarator;
        return members;
      }
      for (const CString &word : words) {
        CString size = word;
        // A number is tried first, then a define. For a[3][N] with N defined as 4 the dimensions
        // are 3 and 4, and the text holds the resolved "[3][4]" rather than the name.
        int dimension = qm::ReadInt(word);
        if (dimension < 1) {
          bool found = false;
          size = ResolveDefine(defines, word, found);
          dimension = found ? qm::ReadInt(size) : 0;
        }
        if (dimension < 1) {
          fault = MemberFault::BadDimension;
          faultName = declarator;
          return members;
        }
        member.dimensions.push_back(dimension);
        member.dimensionText += u"[" + size + u"]";
      }
    } else {
      member.name = declarator;
    }
    const int count = MultiplyDimensions(member.dimensions);
    // The product is taken in 64 bits so that it can be compared with the limit before it is
    // narrowed: 300,000,000 elements of 8 bytes make 2,400,000,000, more than a 32-bit int holds.
    const std::int64_t size = std::int64_t(elementSize) * count;
    if (count < 1 || size > kMaxValueBytes) {
      fault = MemberFault::TooLarge;
      return members;
    }
    member.type = code;
    member.typeName = typeText;
    member.nestedType = nested;
    member.elementSize = elementSize;
    member.size = static_cast<int>(size);
    members.push_back(std::move(member));
  }
  return members;
}

// Sets the field of the element that target ("a[2]") names in the comma-separated initial
// text of an array member. The text holds fields only up to the last element given, so an
// array of millions of elements with one initial value keeps one short text. Subscripts
// outside the dimensions change nothing.
void SetElementInitial(CString &initial, const std::vector<int> &dimensions, const CString &value,
                       const CString &target) {
  const int count = MultiplyDimensions(dimensions);
  if (dimensions.empty() || count < 1)
    return;
  const int open = target.Find(u'[');
  const int close = target.ReverseFind(u']');
  std::vector<int> indices;
  for (const CString &word : Split(target.Mid(open + 1, close - open - 1), u"[]"))
    indices.push_back(qm::ReadInt(word));
  if (indices.size() != dimensions.size())
    return;
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || indices[i] >= dimensions[i])
      return;
  // Walks to the field by counting commas and adds those that are not there yet. For a[2] = 7 on
  // an empty text two commas are appended, giving ",,7"; a later a[0] = 5 fills the empty first
  // field, giving "5,,7".
  int field = SubscriptVectorToFlatIndex(dimensions, indices);
  int start = 0;
  for (; field > 0; --field) {
    const int comma = initial.Find(u',', start);
    if (comma < 0) {
      initial += CString(u',', field);
      start = initial.GetLength();
      break;
    }
    start = comma + 1;
  }
  int end = initial.Find(u',', start);
  if (end < 0)
    end = initial.GetLength();
  initial.Delete(start, end - start);
  initial.Insert(start, value);
}

// Values arrive one token at a time, so unit texts are appended and "km / h" ends up as km/h,
// while for the minimum and maximum the last token wins. The two flags are set only by the exact
// word true; any other value clears them.
void ApplyAnnotation(StructMemberItem &member, const CString &annotation, const CString &value) {
  if (annotation == u"_readonly") {
    member.readOnly = value == u"true";
  } else if (annotation == u"_visibility") {
    member.visible = value == u"true";
  } else if (annotation == u"_color") {
    // The parser works on a copy, so a value with fewer than three components leaves the member's
    // colour as it was. The fourth component is not kept.
    unsigned char color[4] = {member.color[0], member.color[1], member.color[2], 255};
    if (ParseColorValue(value, color) >= 3)
      std::copy(color, color + 3, member.color);
  } else if (annotation == u"_min") {
    member.min = value;
  } else if (annotation == u"_max") {
    member.max = value;
  } else if (annotation == u"_unit") {
    member.unit += value;
  } else if (annotation == u"_desc") {
    member.desc += value;
  }
}

// The struct declaration reader: a token state machine over one declaration per line.
class DeclarationReader {
public:
  // The key and the defines are held by reference and have to outlive the reader.
  DeclarationReader(CStructRegistry &registry, const CString &key,
                    const CHeaderParser::DefineTable &defines, CPageProjectServices *project)
      : m_registry(registry), m_key(key), m_defines(defines), m_pProject(project) {
    for (const CString &word : Split(kKeywordList, u","))
      m_keywords.insert(Trimmed(word));
  }

  void ReadLine(const CString &line);

private:
  struct Token {
    CString text;
    int start;
    int end;
  };

  // False when the line is to be given up.
  bool ReadToken(std::size_t index);
  void StartStruct();
  void ReadMember(std::size_t index);
  void ReadConstructor(const CString &text);
  void Annotate(const CString &annotation, const CString &value);
  void Close();
  // Drops the declaration of the line and reports it.
  void GiveUp();
  void Report(const CString &message);

  CStructRegistry &m_registry;
  const CString &m_key;
  const CHeaderParser::DefineTable &m_defines;
  CPageProjectServices *m_pProject;
  // Kept from line to line, unlike the state below, which ReadLine resets. Struct names join it
  // for a time so that they can begin a member declaration.
  std::unordered_set<CString> m_keywords;

  CString m_line;
  std::vector<Token> m_tokens;
  // 0 is outside a declaration, 1 after the word struct, 2 in the body where members are read, and
  // 3 or more inside an annotation's or a constructor's brackets.
  int m_depth = 0;
  CString m_keyword;
  CString m_typeWords;
  std::unique_ptr<StructItem> m_struct;
  std::int64_t m_size = 0;
  // Set by a bad array size or an excessive total: the rest is still read, but the struct is not
  // registered.
  bool m_refused = false;
  bool m_done = false;
  bool m_constructor = false;
  // The members of the latest declaration, to which the annotations after it apply. They are names
  // because push_back on the member list may move the elements.
  std::vector<CString> m_lastDeclaration;
};

void DeclarationReader::ReadLine(const CString &line) {
  m_line = line;
  m_tokens.clear();
  for (int i = 0; i < line.GetLength();) {
    if (line[i] == u' ') {
      ++i;
      continue;
    }
    const int start = i;
    while (i < line.GetLength() && line[i] != u' ')
      ++i;
    m_tokens.push_back(Token{line.Mid(start, i - start), start, i});
  }
  m_depth = 0;
  m_keyword.Empty();
  m_typeWords.Empty();
  m_struct.reset();
  m_size = 0;
  m_refused = false;
  m_done = false;
  m_constructor = false;
  m_lastDeclaration.clear();
  // Every line starts from a clean state and has to reach Close; a line whose tokens run out
  // before that is given up.
  for (std::size_t i = 0; i < m_tokens.size() && !m_done; ++i) {
    if (!ReadToken(i)) {
      GiveUp();
      return;
    }
  }
  if (!m_done)
    GiveUp();
}

bool DeclarationReader::ReadToken(std::size_t index) {
  const Token &token = m_tokens[index];
  const CString &t = token.text;
  const CString next = index + 1 < m_tokens.size() ? m_tokens[index + 1].text : CString();
  // A registered struct name has to count as a keyword to be able to start a member. The struct's
  // own name followed by empty parentheses opens the constructor, which is handled below and not
  // as a member.
  if (m_depth == 2) {
    if (m_registry.FindStructItem(t))
      m_keywords.insert(t);
    if (m_struct && t == m_struct->name && next == u"(" && index + 2 < m_tokens.size() &&
        m_tokens[index + 2].text == u")")
      m_constructor = true;
  }
  if (m_keywords.count(t)) {
    m_keyword = t;
    if (!m_constructor) {
      // Of two keywords in a row the first is only a prefix. For "unsigned int x" it is saved as
      // "unsigned ", and the member is read at int, whose next token is no keyword.
      if (m_keywords.count(next)) {
        if (IsDataTypeName(next))
          m_typeWords += t + u" ";
      } else if (t == u"struct") {
        // A struct inside a declaration (a nested one, or "struct T m;") is not read.
        if (m_struct)
          return false;
        StartStruct();
      } else if (m_depth == 2) {
        ReadMember(index);
      }
      return true;
    }
  }
  if (m_depth == 0)
    return true;
  if (IsAnnotation(t)) {
    m_keyword = t;
    if (t == u"_desc") {
      // The description is cut from the line itself, since its blanks are lost in the tokens.
      const int open = m_line.Find(u'"', token.end);
      const int close = open < 0 ? -1 : m_line.Find(u'"', open + 1);
      if (close > open)
        Annotate(t, Trimmed(m_line.Mid(open + 1, close - open - 1)));
    }
  }
  if (m_constructor) {
    // The whole constructor text is read at once, up to the first closing brace. The flag is then
    // cleared, and the loop still passes over the same tokens to keep the depth in step.
    const int close = m_line.Find(u'}', token.end);
    const CString text =
        close < 0 ? m_line.Mid(token.end) : m_line.Mid(token.end, close - token.end + 1);
    ReadConstructor(text);
    if (close >= 0)
      m_constructor = false;
    return true;
  }
  // Matches only a semicolon exactly one blank after a brace, the ending ExtractStructText writes.
  // A "};" within the body is spaced with two blanks and does not count. So in "struct P { int x ;
  // } ;" the brace takes the depth from 2 to 1 and the last semicolon to 0.
  const bool declarationEnd = t == u";" && token.start >= 2 && m_line[token.start - 2] == u'}';
  if (t == u"}" || t == u")" || declarationEnd) {
    if (--m_depth < 0)
      return false;
    if (m_depth == 0) {
      // A declaration that closes before the end of its text was not read right.
      if (index + 1 != m_tokens.size())
        return false;
      Close();
    }
  } else if (t == u"{" || t == u"(") {
    // Annotation values are read at depth 3, as in "_min ( 0 )", and belong to the declaration
    // before them.
    ++m_depth;
  } else if (m_depth > 2 && IsAnnotation(m_keyword) && m_keyword != u"_desc") {
    Annotate(m_keyword, t);
  }
  return true;
}

void DeclarationReader::StartStruct() {
  m_struct = std::make_unique<StructItem>();
  m_struct->file = m_key;
  // The 6 is the length of "struct", with which the line begins. The name and the base are parted
  // by the colon, and cutting at the brace keeps out a colon in a constructor.
  const int brace = m_line.Find(u'{');
  const CString head = brace < 0 ? m_line.Mid(6) : m_line.Mid(6, brace - 6);
  const std::vector<CString> parts = Split(head, u":");
  const CString base = parts.size() > 1 ? Trimmed(parts[1]) : CString();
  m_struct->name = parts.empty() ? CString() : Trimmed(parts[0]);
  m_keywords.insert(m_struct->name);
  if (!base.IsEmpty()) {
    if (const StructItem *item = m_registry.FindStructItem(base)) {
      // The flag starts at QmrObject and passes down: a struct based on one that has it gets it
      // too.
      m_struct->derived = base == u"QmrObject" ? true : item->derived;
      // The base's members are copied in front and its size is the starting size, so the new
      // members are laid out after them. When the base is not found, the struct is still read,
      // without inherited members.
      m_struct->members = item->members;
      m_size = item->size;
    } else {
      CString message;
      message.Format(u"error : Can not find '%s' extend on your header file.", base);
      Report(message);
    }
  }
  ++m_depth;
}

void DeclarationReader::ReadMember(std::size_t index) {
  m_lastDeclaration.clear();
  const Token &token = m_tokens[index];
  const CString &t = token.text;
  // Joins the saved prefix words with the type, which makes "unsigned int", and clears them so
  // that they do not reach the next declaration.
  const CString typeText = m_typeWords + t;
  m_typeWords.Empty();
  const int semicolon = m_line.Find(u';', token.end);
  const CString declaration =
      semicolon < 0 ? m_line.Mid(token.end) : m_line.Mid(token.end, semicolon - token.end + 1);
  // Plain void is let through for the sake of void pointers and void methods; the latter are then
  // dropped without a warning because of their parentheses.
  const bool accepted = IsDataTypeName(typeText) || t == m_struct->name ||
                        t == m_struct->name + u"*" || t == u"void" ||
                        m_registry.FindStructItem(t) != nullptr;
  // Preset for a type that is not accepted, as the parse that would overwrite it is then skipped.
  MemberFault fault = MemberFault::UnknownType;
  CString faultName = Trimmed(declaration);
  faultName.TrimRight(u';');
  faultName.TrimRight();
  if (accepted) {
    for (StructMemberItem &member : ParseMemberDeclaration(m_registry, declaration, m_struct->name,
                                                           typeText, m_defines, fault, faultName)) {
      // Sizes are added up with no padding for alignment: an int followed by a double takes 4 + 8
      // = 12 bytes. Code that relies on these sizes must use the same packed layout.
      m_size += member.size;
      m_lastDeclaration.push_back(member.name);
      m_struct->members.push_back(std::move(member));
    }
    // Members that fit one by one can still exceed the limit together, or together with the
    // inherited size.
    if (m_size > kMaxValueBytes)
      fault = MemberFault::TooLarge;
  }
  CString message;
  switch (fault) {
  case MemberFault::None:
    return;
  case MemberFault::UnknownType:
    message.Format(u"warning : The type of the member is not known; the member is "
                   u"skipped.(%s %s)",
                   typeText, faultName);
    Report(message);
    // An unknown type costs only the member; the struct is registered without it.
    return;
  case MemberFault::BadDimension:
    message.Format(u"error : The array size of the member is not valid; the structure is not "
                   u"registered.(%s %s)",
                   m_struct->name, faultName);
    break;
  case MemberFault::TooLarge:
    message.Format(u"error : The structure is too large; it is not registered.(%s)",
                   m_struct->name);
    break;
  }
  // The first such fault is reported and later ones in the same struct stay silent.
  if (!m_refused)
    Report(message);
  m_refused = true;
}

void DeclarationReader::ReadConstructor(const CString &text) {
  // Covers both initialiser lists and assignments: ": x ( 5 ) , y ( 6 ) { a[2] = 7 ; }" yields the
  // pairs x 5, y 6 and a[2] 7. Pieces with fewer than two words, such as the closing brace, are
  // skipped.
  for (const CString &statement : Split(text, u",;{")) {
    const std::vector<CString> parts = Split(Trimmed(statement), u" :={()}");
    if (parts.size() < 2)
      continue;
    const CString &target = parts[0];
    CString value = parts[1];
    // The spacing has split an address into "&" and its name, so they are joined again.
    if (value == u"&" && parts.size() > 2)
      value += parts[2];
    const int open = target.Find(u'[');
    const CString arrayName = open >= 0 ? target.Left(open) : CString();
    for (StructMemberItem &member : m_struct->members) {
      // Pointer members are stored with their sign, as in *p, while the constructor names them
      // without it.
      if (member.name == target || member.name == u"&" + target || member.name == u"*" + target) {
        member.initial = value;
        break;
      }
      if (!arrayName.IsEmpty() && member.name == arrayName) {
        SetElementInitial(member.initial, member.dimensions, value, target);
        break;
      }
    }
  }
}

void DeclarationReader::Annotate(const CString &annotation, const CString &value) {
  if (!m_struct)
    return;
  for (const CString &name : m_lastDeclaration) {
    const auto member = std::find_if(m_struct->members.begin(), m_struct->members.end(),
                                     [&name](const StructMemberItem &m) { return m.name == name; });
    if (member != m_struct->members.end())
      ApplyAnnotation(*member, annotation, value);
  }
}

void DeclarationReader::Close() {
  m_done = true;
  if (!m_struct)
    return;
  // Were the names to stay keywords, a later "struct P" would look like two keywords in a row and
  // never reach StartStruct.
  m_keywords.erase(m_struct->name);
  for (const StructMemberItem &member : m_struct->members)
    if (member.type == DEF_STRUCT)
      m_keywords.erase(member.typeName);
  if (!m_refused) {
    // The cast cannot lose digits, as a total above the limit has set m_refused.
    m_struct->size = static_cast<std::int32_t>(m_size);
    m_registry.AddStruct(std::move(*m_struct));
  }
  m_struct.reset();
}

void DeclarationReader::GiveUp() {
  CString name;
  if (m_struct) {
    name = m_struct->name;
    m_keywords.erase(name);
    m_struct.reset();
  } else {
    // Without a started struct the name for the message is taken from the line, up to its brace.
    const int brace = m_line.Find(u'{');
    name = Trimmed(brace < 0 ? m_line.Mid(6) : m_line.Mid(6, brace - 6));
  }
  CString message;
  message.Format(u"error : The structure declaration form is not supported; it is skipped.(%s)",
                 name);
  Report(message);
  m_done = true;
}

void DeclarationReader::Report(const CString &message) {
  if (m_pProject)
    ReportTo(m_pProject, message, CString());
}

} // namespace

CHeaderParser::CHeaderParser(CPageProjectServices *project) : m_pProject(project) {}

// The entry point for a header. It needs a project to report to and turns the result of
// ParseHeaderFile into a message; structs that were skipped do not make the load fail.
bool CHeaderParser::LoadHeaderFile(const CString &path, const CString &key,
                                   CStructRegistry &registry) {
  if (!m_pProject) {
    ShowNotice(u"error : Project handle is null.");
    return false;
  }
  CString message;
  if (!ParseHeaderFile(path, registry, key)) {
    message.Format(u"error : %s - Parsing is unfinished. check your hearder file.", path);
    Report(message);
    return false;
  }
  message.Format(u"info : %s - Loaded header file.", path);
  Report(message);
  return true;
}

bool CHeaderParser::ParseHeaderFile(const CString &path, CStructRegistry &registry,
                                    const CString &key) {
  qm::BinaryFile file;
  if (!file.Open(path, qm::BinaryFile::Mode::Read))
    return false;
  const std::int64_t size = file.Size();
  // The size is checked before the buffer is allocated, so that an oversized file costs no memory.
  if (size < 0 || size > kMaxHeaderBytes) {
    CString message;
    message.Format(u"error : %s - The header file is too large.", path);
    Report(message);
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (file.Read(bytes.data(), bytes.size()) != bytes.size())
    return false;
  file.Close();

  std::error_code error;
  // The canonical path makes two spellings of the same file compare equal. The error code form
  // does not throw for a path it can't resolve; the plain path then serves.
  std::filesystem::path identity = std::filesystem::weakly_canonical(qm::NativePath(path), error);
  if (error)
    identity = qm::NativePath(path);
  // Cleared only for the outermost file, so a new load reads everything again. Within one load a
  // file is parsed once, which also ends include cycles: when a.h and b.h include each other, the
  // second visit to a.h returns at once, as a success.
  if (m_includeDepth == 0)
    m_parsedFiles.clear();
  if (!m_parsedFiles.insert(identity).second)
    return true;

  // Comments go first, so that includes, defines and structs that are commented out are not seen.
  CString text = StripComments(AnsiToWide(bytes.c_str()));
  // The count has to be above zero during the includes, or a nested call would clear the set of
  // parsed files. The failure returns lie before this point, so it stays balanced.
  ++m_includeDepth;
  ProcessIncludes(text, registry, path, key);
  --m_includeDepth;
  // The table is local, so a file's array sizes are resolved with its own defines.
  DefineTable defines;
  ProcessDefines(text, defines);
  ParseStructs(ExtractStructText(text), registry, key, defines);
  return true;
}

void CHeaderParser::ParseStructs(const CString &text, CStructRegistry &registry, const CString &key,
                                 const DefineTable &defines) {
  // Held while all structs of this text are registered. The includes have been parsed before,
  // outside this lock, each under its own.
  qm::ScopedLock lock(registry.GetLock());
  DeclarationReader reader(registry, key, defines, m_pProject);
  // A struct can use those on earlier lines, since each is registered as its line closes.
  for (const CString &line : Split(text, u"\r\n")) {
    const CString trimmed = Trimmed(line);
    if (!trimmed.IsEmpty())
      reader.ReadLine(trimmed);
  }
}

void CHeaderParser::ProcessIncludes(CString &text, CStructRegistry &registry, const CString &path,
                                    const CString &key) {
  int pos = 0;
  while ((pos = text.Find(u"#include", pos)) >= 0) {
    const int end = LineEnd(text, pos);
    const CString rest = Trimmed(text.Mid(pos + 8, end - pos - 8));
    int at = 0;
    const CString name = Trimmed(rest.Tokenize(u"\"<>", at));
    // The directive is removed and pos stays, so the search goes on with the text that moved up. A
    // name without .h, such as <vector>, is dropped unread.
    text.Delete(pos, end - pos);
    if (name.Find(u".h") >= 0)
      IncludeHeader(name, registry, path, key);
  }
}

void CHeaderParser::IncludeHeader(const CString &name, CStructRegistry &registry,
                                  const CString &path, const CString &key) {
  // Only files inside the including header's folder are read: no absolute names, no "..".
  bool inside = name[0] != u'\\' && name[0] != u'/' && name.Find(u':') < 0;
  CString relative;
  for (const CString &part : Split(name, u"\\/")) {
    if (part == u"..")
      inside = false;
    else if (part != u".")
      relative += (relative.IsEmpty() ? CString() : CString(u'\\')) + part;
  }
  if (!inside) {
    CString message;
    message.Format(u"error : %s - The included file must be inside the folder of the "
                   u"header.(%s)",
                   path, name);
    Report(message);
    return;
  }
  // The set of parsed files stops cycles, but a long chain of different files would still nest
  // without bound.
  if (m_includeDepth >= kMaxNestingDepth) {
    CString message;
    message.Format(u"error : %s - The headers are included too deeply; the include is "
                   u"skipped.(%s)",
                   path, name);
    Report(message);
    return;
  }
  // The key follows the path: types.h included from a header with the key lib\main.h gets
  // lib\types.h. A key without a folder gives an empty prefix. The result is not used, so an
  // include that can't be opened does not fail the including header.
  const CString keyFolder = key.Left(key.ReverseFind(u'\\') + 1);
  ParseHeaderFile(FolderOf(path) + relative, registry, keyFolder + relative);
}

// Writes each supported struct as one line, the form ReadLine expects. "struct P", a line feed and
// "{int x,y;};" come out as the tokens struct P { int x , y ; } ; on a single line.
CString CHeaderParser::ExtractStructText(const CString &text) {
  CString out;
  const int length = text.GetLength();
  for (int p = FindStructWord(text, 0); p >= 0;) {
    int open = p + 6;
    while (open < length && text[open] != u'{' && text[open] != u';')
      ++open;
    if (open == length)
      break;
    if (text[open] == u';') {
      // A forward declaration or a variable of a struct type: nothing to register.
      p = FindStructWord(text, open + 1);
      continue;
    }
    const CString head = Trimmed(text.Mid(p + 6, open - p - 6));
    const int close = MatchingBrace(text, open);
    int after = close < 0 ? length : close + 1;
    while (after < length && IsBlank(text[after]))
      ++after;
    if (close >= 0 && after < length && text[after] == u';') {
      out.Append(text.GetString() + p, 6);
      for (int i = p + 6; i < close; ++i)
        AppendSpaced(out, text[i]);
      // ReadToken depends on the single blank between the brace and the semicolon, and
      // ParseStructs on the line break.
      out += u" } ;\r\n";
      // The search resumes behind the body, so a struct nested in it is not extracted by itself.
      p = FindStructWord(text, after + 1);
      continue;
    }
    // Declarators after the body (the typedef style) or a body left open.
    int semicolon = after;
    while (semicolon < length && text[semicolon] != u';')
      ++semicolon;
    CString message;
    message.Format(u"error : The structure declaration form is not supported; it is "
                   u"skipped.(%s)",
                   head.IsEmpty() ? Trimmed(text.Mid(after, semicolon - after)) : head);
    Report(message);
    // With no semicolon left there is nowhere to resume, and the scan ends.
    p = semicolon < length ? FindStructWord(text, semicolon + 1) : -1;
  }
  return out;
}

void CHeaderParser::Report(const CString &message) {
  if (m_pProject)
    ReportTo(m_pProject, message, CString());
}
