#include "viewer/main_window/list_box.h"

#include "client/program_texts.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/com/error.h"
#include "platform/com/message.h"

namespace qm::viewer {

using com::Text;
using com::TextView;
using com::Variant;
using com::VarKind;

namespace {

constexpr char16_t kSource[] = u"CListBox";

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

// IsNumeric on text: optional sign, digits with one optional point, optional exponent,
// or a &H / &O literal; blanks around it are allowed.
std::optional<double> ParseNumber(TextView s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    if (s.empty()) return std::nullopt;
    std::string ascii;
    for (char16_t c : s) {
        if (c > 0x7f) return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    if (ascii.size() > 2 && ascii[0] == '&' &&
        (ascii[1] == 'H' || ascii[1] == 'h' || ascii[1] == 'O' || ascii[1] == 'o')) {
        int base = (ascii[1] == 'H' || ascii[1] == 'h') ? 16 : 8;
        // Digits only: strtoll alone would also take blanks, a sign or "0x" after the prefix.
        for (size_t k = 2; k < ascii.size(); ++k) {
            const char c = ascii[k];
            const bool digit = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                                          : c >= '0' && c <= '7';
            if (!digit) return std::nullopt;
        }
        char *end = nullptr;
        long long v = std::strtoll(ascii.c_str() + 2, &end, base);
        if (*end != '\0') return std::nullopt;
        return static_cast<double>(v);
    }
    size_t i = 0;
    if (ascii[i] == '+' || ascii[i] == '-') ++i;
    size_t digits = 0;
    while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
        ++i, ++digits;
    if (i < ascii.size() && ascii[i] == '.') {
        ++i;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-')) ++i;
        size_t exp = 0;
        while (i < ascii.size() && std::isdigit(static_cast<unsigned char>(ascii[i])))
            ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != ascii.size()) return std::nullopt;
    return std::strtod(ascii.c_str(), nullptr);
}

// The numeric value of a variant when VB's IsNumeric would say true.
std::optional<double> NumericValue(const Variant &v) {
    switch (v.kind()) {
    case VarKind::Empty:
        return 0.0;
    case VarKind::Integer:
    case VarKind::Long:
    case VarKind::Single:
    case VarKind::Double:
    case VarKind::Currency:
    case VarKind::Byte:
    case VarKind::Boolean:
        return v.ToDouble();
    case VarKind::String:
        return ParseNumber(v.text());
    case VarKind::Null:
    case VarKind::Date:
    case VarKind::Object:
    case VarKind::Error:
    case VarKind::Array:
        return std::nullopt;
    }
    return std::nullopt;
}

// VB's IsMissing: the value a caller passes for an omitted optional argument.
bool IsMissing(const Variant &v) {
    return v.is(VarKind::Error) && v.error().scode == Variant::Missing().error().scode;
}

} // namespace

int16_t RoundToInt16(double value, TextView source) {
    double r = std::nearbyint(value); // the default rounding mode sends halves to even
    if (!(r >= -32768.0 && r <= 32767.0)) com::RaiseStd(com::err::kOverflow, Text(source));
    return static_cast<int16_t>(r);
}

int16_t WidthToInt16(double value) {
    double r = std::nearbyint(value);
    if (!(r >= -32768.0)) return -32768; // also NaN
    if (r > 32767.0) return 32767;
    return static_cast<int16_t>(r);
}

ListControl &CListBox::NeedClient() {
    if (!client_) com::RaiseStd(com::err::kObjectNotSet, kSource);
    return *client_;
}

ListParent &CListBox::NeedParent() {
    ListParent *parent = NeedClient().Parent();
    if (!parent) com::RaiseStd(com::err::kObjectNotSet, kSource);
    return *parent;
}

float CListBox::PixelsPerUnitFor(int16_t mode) {
    const double t = twipsPerPixelX_;
    switch (mode) {
    case scale::kTwip:
        return static_cast<float>(1.0 / t);
    case scale::kPoint:
        return static_cast<float>(20.0 / t);
    case scale::kPixel:
        return 1.0f;
    case scale::kCharacter:
        return static_cast<float>(120.0 / t);
    case scale::kInch:
        return static_cast<float>(1440.0 / t);
    case scale::kMillimetre:
        return static_cast<float>(56.7 / t);
    case scale::kCentimetre:
        return static_cast<float>(567.0 / t);
    default:
        return 1.0f;
    }
}

void CListBox::ApplyHScroll() {
    ListControl &client = NeedClient();
    if (width_ >= maxWidth_ || !hScroll_) {
        client.SetHorizontalExtent(0);
        return;
    }
    // Integer times Single is Single arithmetic in VB; keep it so the rounding matches.
    const float extent = static_cast<float>(maxWidth_) * pixelsPerUnit_;
    client.SetHorizontalExtent(WidthToInt16(extent));
}

void CListBox::AfterFontChange() {
    // With no widest item tracked (a new or emptied list) there is nothing to measure:
    // an empty list must not get an extent from the margin alone.
    if (maxItem_.empty()) {
        maxWidth_ = 0;
        return;
    }
    maxWidth_ = WidthToInt16(static_cast<float>(kMargin) + NeedParent().TextWidth(maxItem_));
}

void CListBox::SetFontBold(bool on) {
    NeedClient().SetFontBold(on);
    NeedParent().SetFontBold(on);
    AfterFontChange();
}

void CListBox::SetFontItalic(bool on) {
    NeedClient().SetFontItalic(on);
    NeedParent().SetFontItalic(on);
    AfterFontChange();
}

void CListBox::SetFontName(TextView name) {
    NeedClient().SetFontName(name);
    NeedParent().SetFontName(name);
    AfterFontChange();
}

void CListBox::SetFontSize(float points) {
    NeedClient().SetFontSize(points);
    NeedParent().SetFontSize(points);
    AfterFontChange();
}

void CListBox::Refresh() {
    ApplyHScroll();
}

void CListBox::SetScaleMode(int16_t mode) {
    scaleMode_ = mode;
    pixelsPerUnit_ = PixelsPerUnitFor(mode);
}

void CListBox::SetHScroll(bool on) {
    hScroll_ = on;
    ApplyHScroll();
}

void CListBox::SetWidth(int16_t width) {
    width_ = width;
    ApplyHScroll();
}

void CListBox::SetClient(ListControl *control) {
    if (!control) com::RaiseStd(com::err::kObjectNotSet, kSource);
    if (control->IsListBox()) {
        client_ = control;
        return;
    }
    messages_.Show(control->Name() + u" is not a ListBox. Cannot make it a new client. Ignored.",
                   u"ListBox Class Error", com::msg::kOkOnly);
}

int32_t CListBox::AddItemAt(TextView NewItem, const std::optional<Variant> &AddIndex) {
    ListControl &client = NeedClient();
    ListParent &parent = NeedParent();
    if (parent.TextWidth(NewItem) > static_cast<float>(maxWidth_)) {
        // Measure again in the list's own font, as the list will draw it.
        parent.CopyFontFrom(client);
        parent.SetFontSize(client.FontSize());
        parent.SetFontBold(client.FontBold());
        parent.SetFontItalic(client.FontItalic());
        maxItem_ = Text(NewItem);
        maxWidth_ = WidthToInt16(static_cast<float>(kMargin) + parent.TextWidth(NewItem));
        ApplyHScroll();
    }
    if (!AddIndex || IsMissing(*AddIndex)) return client.AddItem(NewItem, std::nullopt);
    std::optional<double> number = NumericValue(*AddIndex);
    if (!number) {
        messages_.Show(u"Error : AddIndex is not a type of Number.", client::kProgramName,
                       com::msg::kOkOnly);
        return -1;
    }
    int16_t index = RoundToInt16(*number, kSource);
    if (index < 0 || index > client.ListCount()) com::RaiseStd(com::err::kInvalidCall, kSource);
    return client.AddItem(NewItem, index);
}

void CListBox::AddItem(TextView NewItem, const std::optional<Variant> &AddIndex) {
    AddItemAt(NewItem, AddIndex);
}

int32_t CListBox::AddItemWithData(TextView NewItem, int32_t itemData) {
    int32_t row = AddItemAt(NewItem, std::nullopt);
    NeedClient().SetItemData(row, itemData);
    return row;
}

void CListBox::RemoveItem(int16_t RemoveItemIndex) {
    ListControl &client = NeedClient();
    ListParent &parent = NeedParent();
    if (RemoveItemIndex < 0 || RemoveItemIndex >= client.ListCount())
        com::RaiseStd(com::err::kInvalidCall, kSource);
    const float removedWidth = parent.TextWidth(client.List(RemoveItemIndex));
    client.RemoveItem(RemoveItemIndex);
    const int32_t count = client.ListCount();
    client.SetListIndex(RemoveItemIndex > count - 1 ? count - 1 : RemoveItemIndex);

    // When the widest line went, the widest of the rest takes its place (margin
    // included, as AddItem counts it), so the extent can shrink again.
    // Compared unrounded to 16 bits: a line that was never the widest may be too wide for
    // that with the margin, and removing it must not overflow.
    if (std::nearbyint(static_cast<float>(kMargin) + removedWidth) != maxWidth_) return;
    maxItem_.clear();
    maxWidth_ = 0;
    float widest = 0;
    for (int32_t i = 0; i < count; ++i) {
        Text line = client.List(i);
        float w = parent.TextWidth(line);
        if (w > widest) {
            widest = w;
            maxItem_ = std::move(line);
        }
    }
    if (!maxItem_.empty()) maxWidth_ = WidthToInt16(static_cast<float>(kMargin) + widest);
    ApplyHScroll();
}

void CListBox::ClearListBox() {
    maxWidth_ = 0;
    // Forget the widest text too: a font change on the empty list then has nothing to measure.
    maxItem_.clear();
    ApplyHScroll();
    NeedClient().Clear();
}

} // namespace qm::viewer
