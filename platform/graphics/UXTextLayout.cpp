/*
 * Lays out an attributed string with Pango, then measures or draws it. The constructor encodes
 * text and run attributes as key bytes; together with the setup (width, wrapping, ellipsis,
 * alignment) they name a layout in a per-thread cache. pangoLayout() finds or builds that layout
 * on demand, and setUp() drops it when a setting changes, so settings must be in place before
 * anything is measured. drawInRect chooses the setup by line-break mode, has the fit checked if
 * the layout check is on, and ends in drawWithTopLeft, as drawAtPoint does.
 */
#include "platform/graphics/UXTextLayout.h"

#include "platform/base/UXDictionary.h"
#include "platform/base/UXString.h"
#include "platform/graphics/UXAttributedString.h"
#include "platform/graphics/UXColor.h"
#include "platform/graphics/UXFont.h"
#include "platform/graphics/UXGraphicsContext.h"
#include "platform/graphics/UXLayoutCheck.h"
#include "platform/graphics/UXParagraphStyle.h"
#include "platform/graphics/UXTextPixelCache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <string_view>
#include <unordered_map>

namespace {

UXFont* defaultFont()
{
    static UXFont* font = UXFont::fontWithName("sans-serif", 12).leak();
    return font;
}

// Maps 0…1 to Pango's 16-bit range: 0.5 gives 32768. Clamping comes first, so 1.2 gives 65535
// instead of overflowing the type.
guint16 channel(double value)
{
    return static_cast<guint16>(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// The share of the spare width that goes left of the text: 60 points of text in a 100 point box
// start at 20 when centred and at 40 when right-aligned. Natural and justified text starts at 0.
double alignmentFactor(int alignment)
{
    switch (alignment) {
    case UXTextAlignmentRight: return 1;
    case UXTextAlignmentCenter: return 0.5;
    default: return 0;
    }
}

PangoAlignment pangoAlignment(int alignment)
{
    switch (alignment) {
    case UXTextAlignmentRight: return PANGO_ALIGN_RIGHT;
    case UXTextAlignmentCenter: return PANGO_ALIGN_CENTER;
    default: return PANGO_ALIGN_LEFT;
    }
}

bool usable(double v) { return std::isfinite(v); }

// Whether a wrapped layout starts a line inside a word (a break Pango forced where the text
// allows none).
bool breaksInsideWord(PangoLayout* layout)
{
    int count = 0;
    const PangoLogAttr* attributes = pango_layout_get_log_attrs_readonly(layout, &count);
    const char* text = pango_layout_get_text(layout);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        const auto* line = static_cast<const PangoLayoutLine*>(l->data);
        if (line->start_index == 0)
            continue;
        // Lines give their start in bytes, while the attributes are indexed by character: in "éa
        // bc" a line starting at byte 4 starts at character 3.
        const long offset = g_utf8_pointer_to_offset(text, text + line->start_index);
        if (offset < count && !attributes[offset].is_line_break)
            return true;
    }
    return false;
}

// The Pango layouts this thread made, most recently used first, at most kCachedLayouts. The
// cache holds a reference to each; a UXTextLayout holds its own while it uses one.
class LayoutCache {
public:
    ~LayoutCache()
    {
        for (auto& entry : mOrder)
            g_object_unref(entry.second);
    }
    PangoLayout* find(const std::string& key)
    {
        auto found = mIndex.find(key);
        if (found == mIndex.end())
            return nullptr;
        // Splicing moves the list node itself, so the iterators and string views in mIndex stay
        // valid.
        mOrder.splice(mOrder.begin(), mOrder, found->second);
        return found->second->second;
    }
    // Takes the caller's reference.
    void insert(const std::string& key, PangoLayout* layout)
    {
        mOrder.emplace_front(key, layout);
        // The index views the string stored in the list node, not the caller's key, which is a
        // buffer that gets reused.
        mIndex.emplace(mOrder.front().first, mOrder.begin());
        while (mOrder.size() > UXTextLayout::kCachedLayouts) {
            // The index entry goes first, because its key views the string that pop_back destroys.
            mIndex.erase(mOrder.back().first);
            g_object_unref(mOrder.back().second);
            mOrder.pop_back();
        }
    }
    size_t size() const { return mOrder.size(); }
    // Counts layouts built, including those dropped from the cache since.
    size_t made = 0;

private:
    std::list<std::pair<std::string, PangoLayout*>> mOrder;
    std::unordered_map<std::string_view, std::list<std::pair<std::string, PangoLayout*>>::iterator> mIndex;
};

LayoutCache& layoutCache()
{
    // One cache per thread, so no lock is needed.
    thread_local LayoutCache cache;
    return cache;
}

// The attribute names as strings, made once per thread: a lookup by a plain name makes a
// string to look with every time.
struct AttributeNames {
    UXRef<UXString> font = UXStr(UXFontAttributeName);
    UXRef<UXString> color = UXStr(UXForegroundColorAttributeName);
    UXRef<UXString> paragraphStyle = UXStr(UXParagraphStyleAttributeName);
};

const AttributeNames& attributeNames()
{
    thread_local AttributeNames names;
    return names;
}

template <class T>
void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

UXTextLayout::UXTextLayout(const UXAttributedString* text) : mText(text)
{
    // The key: the text (NUL-free, so a NUL ends it), then per run its bytes and what Pango is
    // given for it, in a fixed encoding.
    if (!text) {
        // A different first byte keeps a null text apart from an empty one.
        mContent.push_back('\1');
        return;
    }
    mContent.push_back('\0');
    mContent += text->UTF8String();
    mContent.push_back('\0');
    const AttributeNames& names = attributeNames();
    text->forEachRun([&](UXRange, size_t start, size_t end, const UXDictionary* attributes) {
        appendBytes(mContent, uint32_t(start));
        appendBytes(mContent, uint32_t(end));
        // Font and colour are optional, so each is marked by a letter; a run without them adds
        // only its bounds and the closing semicolon.
        if (auto* font = dynamic_cast<UXFont*>(attributes->objectForKey(names.font.get()))) {
            mContent.push_back('f');
            mContent += font->familyName();
            // The family name varies in length and needs an end mark; the numbers around it have a
            // fixed size.
            mContent.push_back('\0');
            appendBytes(mContent, font->pointSize());
            mContent.push_back(font->isBold() ? 'b' : 'r');
        }
        if (auto* color = dynamic_cast<UXColor*>(attributes->objectForKey(names.color.get()))) {
            mContent.push_back('c');
            // The 16-bit values are stored, as Pango is given these: colours that differ by less
            // than a step can share a layout.
            for (double component : {color->redComponent(), color->greenComponent(), color->blueComponent(),
                                     color->alphaComponent()})
                appendBytes(mContent, channel(component));
        }
        mContent.push_back(';');
    });
    // The first character's paragraph style governs the whole text. It is not added to mContent,
    // since its effect reaches the key through mSetup.
    const UXDictionary* first = text->attributesAtIndex(0); // null for no text
    if (auto* style = first ? dynamic_cast<UXParagraphStyle*>(first->objectForKey(names.paragraphStyle.get())) : nullptr) {
        mAlignment = style->alignment();
        mLineBreakMode = style->lineBreakMode();
    }
}

// Returns a new layout whose reference belongs to the caller. Whatever is read here from the text
// or the setup must also be in the key, or different texts would share one cached layout.
PangoLayout* UXTextLayout::build() const
{
    PangoLayout* layout = pango_layout_new(UXFont::sharedPangoContext());
    // Covers the runs without a font attribute.
    pango_layout_set_font_description(layout, defaultFont()->pangoFontDescription());
    if (mText) {
        const std::string& utf8 = mText->UTF8String();
        pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
        PangoAttrList* list = pango_attr_list_new();
        mText->forEachRun([&](UXRange, size_t start, size_t end, const UXDictionary* attributes) {
            auto add = [&](PangoAttribute* attribute) {
                attribute->start_index = static_cast<guint>(start);
                attribute->end_index = static_cast<guint>(end);
                // The list takes ownership of the attribute.
                pango_attr_list_insert(list, attribute);
            };
            if (auto* font = dynamic_cast<UXFont*>(attributes->objectForKey(UXFontAttributeName)))
                add(pango_attr_font_desc_new(font->pangoFontDescription()));
            if (auto* color = dynamic_cast<UXColor*>(attributes->objectForKey(UXForegroundColorAttributeName))) {
                add(pango_attr_foreground_new(channel(color->redComponent()), channel(color->greenComponent()),
                                              channel(color->blueComponent())));
                // Pango reads an alpha of 0 as "unset"; the faintest value stands in for clear.
                add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(color->alphaComponent()))));
            }
        });
        pango_layout_set_attributes(layout, list);
        // The layout holds its own reference to the list.
        pango_attr_list_unref(list);
    }
    pango_layout_set_width(layout, mSetup.width);
    pango_layout_set_height(layout, mSetup.height);
    pango_layout_set_wrap(layout, mSetup.wrap);
    pango_layout_set_ellipsize(layout, mSetup.ellipsize);
    pango_layout_set_alignment(layout, mSetup.alignment);
    pango_layout_set_justify(layout, mSetup.justify);
    return layout;
}

PangoLayout* UXTextLayout::pangoLayout() const
{
    if (mLayout)
        return mLayout;
    const std::string& key = cacheKey();
    LayoutCache& cache = layoutCache();
    mLayout = cache.find(key);
    if (!mLayout) {
        mLayout = build();
        ++cache.made;
        // The cache takes over the reference from build(); the one added below is this object's
        // own, so the layout outlives its removal from the cache while in use here.
        cache.insert(key, mLayout);
    }
    g_object_ref(mLayout);
    return mLayout;
}

// The result refers to a buffer that the next call on this thread overwrites, whichever
// UXTextLayout makes it. Use or copy it before then.
const std::string& UXTextLayout::cacheKey() const
{
    thread_local std::string key; // kept, so a hit allocates nothing
    key.assign(mContent);
    appendBytes(key, mSetup.width);
    appendBytes(key, mSetup.height);
    key.push_back(char(mSetup.wrap));
    key.push_back(char(mSetup.ellipsize));
    key.push_back(char(mSetup.alignment));
    key.push_back(mSetup.justify ? 'j' : '-');
    return key;
}

// Both counts cover the calling thread only.
size_t UXTextLayout::cachedLayoutCount() { return layoutCache().size(); }
size_t UXTextLayout::layoutsMade() { return layoutCache().made; }

void UXTextLayout::setUp(const Setup& setup)
{
    // Equal settings keep the layout. Otherwise it is let go and not altered, because the cache
    // and other UXTextLayouts may share it.
    if (setup.width == mSetup.width && setup.height == mSetup.height && setup.wrap == mSetup.wrap &&
        setup.ellipsize == mSetup.ellipsize && setup.alignment == mSetup.alignment && setup.justify == mSetup.justify)
        return;
    mSetup = setup;
    if (mLayout)
        g_object_unref(mLayout);
    mLayout = nullptr;
}

UXTextLayout::~UXTextLayout()
{
    if (mLayout)
        g_object_unref(mLayout);
}

void UXTextLayout::wrapToWidth(double width)
{
    if (!usable(width) || width <= 0)
        width = 0.01; // nothing fits: one word or character per line
    Setup setup = mSetup;
    // Pango takes whole units of 1/1024 point, so 100 points become 102400. The cap holds the
    // product at 1.024e9, within the range of an int.
    setup.width = static_cast<int>(std::min(width, 1e6) * PANGO_SCALE);
    // The word mode breaks inside a word only if the word alone is wider than the line.
    setup.wrap = mLineBreakMode == UXLineBreakByCharWrapping ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR;
    setUp(setup);
}

// Uses the logical extents, which include line height and blanks, not the ink. The result depends
// on the current setup, so a wrapped height needs wrapToWidth() first.
UXSize UXTextLayout::size() const
{
    PangoRectangle logical;
    pango_layout_get_extents(pangoLayout(), nullptr, &logical);
    return UXMakeSize(logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE));
}

void UXTextLayout::drawWithTopLeft(double x, double y, bool topIsMaxY, double dx, const UXRect* clip)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context)
        return;
    // Read here and set again in `paint`, which draws on whichever cairo_t drawWithShadow hands
    // it.
    const cairo_operator_t op = context->cairoOperator();
    const UXSize box = size();
    if (UXLayoutCheck::isEnabled()) {
        const UXRect ink = inkRect(x, y, topIsMaxY, dx);
        // Only ink left after clipping is reported, so a part that is cut off cannot count as
        // colliding or stray.
        UXLayoutCheck::textDrawn(pango_layout_get_text(pangoLayout()), clip ? UXIntersectionRect(ink, *clip) : ink);
    }
    PangoLayout* layout = pangoLayout();
    auto paint = [&](cairo_t* cr) {
        cairo_save(cr);
        UXTextPixelCache pixels(cr);
        // Set before the translation and flip, since the clip is in the caller's user space.
        if (clip)
            pixels.clipTo(*clip);
        cairo_translate(cr, x, y);
        // A y-up user space is mirrored against the surface; flip it back around the text's top
        // so glyphs keep their orientation. (The caller gave the top edge as max y then.)
        if (topIsMaxY)
            cairo_scale(cr, 1, -1);
        cairo_set_source_rgba(cr, 0, 0, 0, 1); // text without a colour attribute is black
        cairo_set_operator(cr, op);
        cairo_move_to(cr, dx, 0);
        pixels.show(cacheKey(), layout, [&] { pango_cairo_show_layout(cr, layout); });
        // cairo_restore does not bring back the path, so the current point from cairo_move_to
        // would otherwise stay for the next drawing.
        cairo_new_path(cr);
        cairo_restore(cr);
    };
    // What the text can cover: its box (ink may overhang it a little; the margin allows for it),
    // or the clip rectangle.
    auto bounds = [&](cairo_t* cr) {
        if (clip) {
            cairo_rectangle(cr, clip->origin.x, clip->origin.y, clip->size.width, clip->size.height);
            return;
        }
        double margin = box.height;
        // The box's smaller y. With y up, a 60 by 12 box whose top left is (10, 100) has its
        // smaller y at 88; with a margin of 12 and dx 0 the rectangle is {{-2, 76}, {84, 36}}.
        double top = topIsMaxY ? y - box.height : y;
        cairo_rectangle(cr, x + dx - margin, top - margin, box.width + 2 * margin, box.height + 2 * margin);
    };
    context->drawWithShadow(bounds, paint);
}

void UXTextLayout::drawAtPoint(UXPoint point)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !usable(point.x) || !usable(point.y))
        return;
    bool flipped = context->isFlipped();
    // The point is the text's top left in a flipped context and its bottom left otherwise: with y
    // up, y = 100 and a height of 12 put the top at 112.
    double top = flipped ? point.y : point.y + size().height;
    drawWithTopLeft(point.x, top, !flipped, 0, nullptr);
}

void UXTextLayout::drawInRect(UXRect r, bool truncateLastVisibleLine)
{
    UXGraphicsContext* context = UXGraphicsContext::currentContext();
    if (!context || !usable(r.origin.x) || !usable(r.origin.y) || !usable(r.size.width) ||
        !usable(r.size.height) || UXIsEmptyRect(r))
        return;
    double dx = 0;
    Setup setup = mSetup;
    switch (mLineBreakMode) {
    case UXLineBreakByWordWrapping:
    case UXLineBreakByCharWrapping:
        wrapToWidth(r.size.width);
        // Taken again, as wrapToWidth() has just put the width and wrap mode into mSetup; the
        // older copy would undo them.
        setup = mSetup;
        setup.alignment = pangoAlignment(mAlignment);
        // Pango justifies through a separate flag; the alignment for such text is left.
        setup.justify = mAlignment == UXTextAlignmentJustified;
        if (truncateLastVisibleLine) {
            // A positive height makes Pango ellipsize the last line that fits it.
            setup.height = std::max(1, static_cast<int>(std::min(r.size.height, 1e6) * PANGO_SCALE));
            setup.ellipsize = PANGO_ELLIPSIZE_END;
        }
        setUp(setup);
        break;
    case UXLineBreakByTruncatingHead:
    case UXLineBreakByTruncatingTail:
    case UXLineBreakByTruncatingMiddle:
        // Pango needs a width to ellipsize, and aligns within that same width, so dx stays 0.
        setup.width = static_cast<int>(std::min(r.size.width, 1e6) * PANGO_SCALE);
        setup.ellipsize = mLineBreakMode == UXLineBreakByTruncatingHead     ? PANGO_ELLIPSIZE_START
                          : mLineBreakMode == UXLineBreakByTruncatingMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                            : PANGO_ELLIPSIZE_END;
        setup.alignment = pangoAlignment(mAlignment);
        setUp(setup);
        break;
    case UXLineBreakByClipping:
    default:
        // Unbroken lines, placed by the alignment within the rectangle and clipped to it.
        setup.alignment = pangoAlignment(mAlignment);
        setUp(setup);
        // Must follow setUp(), because size() measures with the new settings. Text wider than the
        // box gives a negative dx: 140 points right-aligned in 100 start at -40, and the clip cuts
        // off the beginning.
        dx = (r.size.width - size().width) * alignmentFactor(mAlignment);
        break;
    }
    bool flipped = context->isFlipped();
    const double top = flipped ? r.origin.y : UXMaxY(r);
    // Comes after the switch, as it measures the final layout and needs the final dx.
    if (UXLayoutCheck::isEnabled())
        checkFit(r, top, !flipped, dx, truncateLastVisibleLine);
    drawWithTopLeft(r.origin.x, top, !flipped, dx, &r);
}

UXRect UXTextLayout::inkRect(double x, double y, bool topIsMaxY, double dx) const
{
    PangoRectangle ink;
    pango_layout_get_extents(pangoLayout(), &ink, nullptr);
    const double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
    const double iw = ink.width / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
    // Pango measures ink downwards from the layout's top. With y = 100, ink starting 3 below the
    // top and 8 high has its origin at 89 when y points up and at 103 when it points down.
    return UXMakeRect(x + dx + ix, topIsMaxY ? y - iy - ih : y + iy, iw, ih);
}

void UXTextLayout::checkFit(UXRect r, double top, bool topIsMaxY, double dx, bool truncateLastVisibleLine) const
{
    using Kind = UXLayoutRecord::Kind;
    const char* text = pango_layout_get_text(pangoLayout());
    switch (mLineBreakMode) {
    case UXLineBreakByTruncatingHead:
    case UXLineBreakByTruncatingTail:
    case UXLineBreakByTruncatingMiddle:
        return; // truncation was asked for
    case UXLineBreakByWordWrapping:
    case UXLineBreakByCharWrapping:
        if (truncateLastVisibleLine)
            return;
        // Three lines of 15 points in a box 40 high are recorded, as 45 exceeds 40.5. A split word
        // is recorded even if the height fits, but only in word mode, since character wrapping
        // splits words by design. Returning here keeps the same text from being recorded as cut
        // too.
        if (pango_layout_get_line_count(pangoLayout()) > 1 &&
            (size().height > r.size.height + UXLayoutCheck::kTolerance ||
             (mLineBreakMode == UXLineBreakByWordWrapping && breaksInsideWord(pangoLayout())))) {
            UXLayoutCheck::textDoesNotFit(Kind::TextWrapped, text, r);
            return;
        }
        break;
    default:
        break;
    }
    const UXRect ink = inkRect(r.origin.x, top, topIsMaxY, dx);
    const double slack = UXLayoutCheck::kTolerance;
    // Text without ink, such as spaces, cannot be cut. With a right edge at 100, ink reaching
    // 100.4 passes and ink reaching 100.6 is recorded.
    if (!UXIsEmptyRect(ink) && (ink.origin.x < r.origin.x - slack || UXMaxX(ink) > UXMaxX(r) + slack ||
                                ink.origin.y < r.origin.y - slack || UXMaxY(ink) > UXMaxY(r) + slack))
        UXLayoutCheck::textDoesNotFit(Kind::TextCut, text, r);
}
