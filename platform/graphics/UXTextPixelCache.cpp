/*
 * Draws text on an image surface by replaying pixels saved from an earlier identical drawing. The
 * constructor decides whether the target and its clip allow that and starts a key from the clip;
 * clipTo narrows the clip and lengthens the key; show adds the layout, transform, point and font
 * settings and looks the key up in a per-thread list. A hit is used only if the pixels underneath
 * still match; otherwise the text is drawn between two reads of the surface, and both copies are
 * stored. The current point has to be set after clipTo and before show.
 */
#include "platform/graphics/UXTextPixelCache.h"

#include "platform/graphics/UXDevicePixelBox.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMargin = 2; // device pixels round the layout's box

// Compares by bit pattern later on, so T must have no padding bytes; Box is four ints and
// qualifies.
template <class T>
void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A box of device pixels, origin top-left, x1 and y1 past the end.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The empty test comes first so that an inverted box gives 0 instead of a negative width
    // turned into a huge size_t.
    size_t pixels() const { return empty() ? 0 : size_t(x1 - x0) * size_t(y1 - y0); }
    bool operator==(const Box&) const = default;
};

// Boxes that do not meet give an inverted result: x 0..10 with x 20..30 becomes x0 = 20, x1 = 10,
// which empty() reports.
Box intersect(Box a, Box b)
{
    return Box{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// One showing kept: the pixels of `box` below it and after it, row after row. `uncopyable`
// marks a showing that strayed outside its box; it is drawn every time.
struct Showing {
    Box box;
    std::vector<uint32_t> below, after;
    bool uncopyable = false;
};

// A list in order of use, newest first, with an index into it. The index's string views point at
// the keys inside the list nodes, which stay put when nodes are spliced.
class Showings {
public:
    using Order = std::list<std::pair<std::string, Showing>>;

    // The showing kept under `key`, made the most recent, or null.
    Showing* find(const std::string& key)
    {
        auto found = mIndex.find(key);
        if (found == mIndex.end())
            return nullptr;
        mOrder.splice(mOrder.begin(), mOrder, found->second);
        return &found->second->second;
    }
    // The key must not be present yet; show calls this only after find returned null.
    Showing& add(const std::string& key)
    {
        mOrder.emplace_front(key, Showing{});
        // The view is taken from the node's own copy, since the caller's string is reused for the
        // next lookup.
        mIndex.emplace(mOrder.front().first, mOrder.begin());
        trim();
        return mOrder.front().second;
    }
    // Counts the pixels of the most recent showing once they are kept.
    void kept(const Showing& showing)
    {
        mPixels += showing.below.size();
        trim();
    }
    // Takes the pixels out of the count before dropping them, so the entry can be filled and
    // counted again through kept(). The entry itself stays in the list.
    void forget(Showing& showing)
    {
        mPixels -= showing.below.size();
        showing.below = {};
        showing.after = {};
    }
    void clear()
    {
        // The index goes first because its views point into the list's strings. The counters and
        // any open Bypass are left as they are.
        mIndex.clear();
        mOrder.clear();
        mPixels = 0;
    }
    size_t copied = 0, drawn = 0;
    int bypassed = 0; // Bypass scopes open

private:
    // Drops the oldest showings beyond the budgets (never the most recent).
    void trim()
    {
        // The newest entry stays even when it alone exceeds the pixel budget, so the reference add
        // returns and the pointer show holds remain valid. Uncopyable entries hold no pixels, so
        // only the entry limit counts them.
        while ((mPixels > UXTextPixelCache::kBudgetPixels || mOrder.size() > UXTextPixelCache::kMaxShowings) &&
               mOrder.size() > 1) {
            mPixels -= mOrder.back().second.below.size();
            mIndex.erase(mOrder.back().first);
            mOrder.pop_back();
        }
    }

    Order mOrder;
    std::unordered_map<std::string_view, Order::iterator> mIndex;
    size_t mPixels = 0;
};

Showings& showings()
{
    thread_local Showings kept;
    return kept;
}

// The clip in device pixels when it is whole pixels, as its boxes in Cairo's order, appended
// to `key`; their bounding box in `bounds`. False for no clip or a clip by a path.
bool appendClip(cairo_t* cr, std::string& key, Box* bounds)
{
    cairo_save(cr);
    // With the identity matrix, user space is device space, so the rectangles come back in device
    // pixels. The restore brings the caller's transform back.
    cairo_identity_matrix(cr);
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    cairo_restore(cr);
    bool usable = list->status == CAIRO_STATUS_SUCCESS;
    Box all{0, 0, 0, 0};
    for (int i = 0; usable && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        usable = UXIsNearWhole(r.x) && UXIsNearWhole(r.y) && UXIsNearWhole(r.width) && UXIsNearWhole(r.height);
        // Rounds instead of truncating, as a value a hair under 10 would otherwise become 9.
        const Box box{int(std::nearbyint(r.x)), int(std::nearbyint(r.y)), int(std::nearbyint(r.x + r.width)),
                      int(std::nearbyint(r.y + r.height))};
        appendBytes(key, box);
        // The first box replaces the zero box; a union with it would stretch the bounds to the
        // origin.
        all = i == 0 ? box
                     : Box{std::min(all.x0, box.x0), std::min(all.y0, box.y0), std::max(all.x1, box.x1),
                           std::max(all.y1, box.y1)};
    }
    cairo_rectangle_list_destroy(list);
    *bounds = all;
    return usable;
}

// The device pixels a user-space rectangle covers, rounded out and grown by `margin`; false
// where it lies beyond what Cairo can address.
bool deviceBoxOf(cairo_t* cr, double x0, double y0, double x1, double y1, int margin, Box* box)
{
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    // All four corners are transformed because a flip or rotation can swap or mix the edges: under
    // a y-up transform, y 0..20 may land on device rows 100..80, giving lo 80 and hi 100.
    for (double x : {x0, x1})
        for (double y : {y0, y1}) {
            double dx = x, dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            lo[0] = std::min(lo[0], dx);
            lo[1] = std::min(lo[1], dy);
            hi[0] = std::max(hi[0], dx);
            hi[1] = std::max(hi[1], dy);
        }
    const double limit = 1 << 24;
    // On failure `box` is left untouched, which deviceBox relies on to return an empty one.
    // Otherwise 10.3..20.2 with a margin of 2 becomes 8..23.
    if (!(lo[0] > -limit && lo[1] > -limit && hi[0] < limit && hi[1] < limit))
        return false;
    *box = Box{int(std::floor(lo[0])) - margin, int(std::floor(lo[1])) - margin, int(std::ceil(hi[0])) + margin,
               int(std::ceil(hi[1])) + margin};
    return true;
}

// The layout's ink and logical box at the current point, in device pixels, rounded out and
// grown by the margin (empty where it cannot be addressed).
Box deviceBox(cairo_t* cr, PangoLayout* layout)
{
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Takes the union of both rectangles because ink can overhang the logical box. Dividing by
    // PANGO_SCALE turns Pango units into user-space units.
    const double x0 = std::min(ink.x, logical.x) / double(PANGO_SCALE);
    const double y0 = std::min(ink.y, logical.y) / double(PANGO_SCALE);
    const double x1 = std::max(ink.x + ink.width, logical.x + logical.width) / double(PANGO_SCALE);
    const double y1 = std::max(ink.y + ink.height, logical.y + logical.height) / double(PANGO_SCALE);
    double px = 0, py = 0;
    cairo_get_current_point(cr, &px, &py);
    Box box;
    deviceBoxOf(cr, px + x0, py + y0, px + x1, py + y1, kMargin, &box);
    return box;
}

// The box must be non-empty and inside the surface; show ensures the first, and the constructor's
// clamping of mClip the second. Rows are copied one by one because the stride can exceed the box's
// width times 4 bytes.
void readBox(cairo_surface_t* surface, const Box& box, std::vector<uint32_t>& pixels)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t wide = size_t(box.x1 - box.x0);
    pixels.resize(box.pixels());
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(&pixels[size_t(y - box.y0) * wide], data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4,
                    wide * 4);
}

// `pixels` must hold exactly this box's pixels, so show compares the boxes before calling this.
bool sameBox(cairo_surface_t* surface, const Box& box, const std::vector<uint32_t>& pixels)
{
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t wide = size_t(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y)
        if (std::memcmp(&pixels[size_t(y - box.y0) * wide], data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4,
                        wide * 4) != 0)
            return false;
    return true;
}

void writeBox(cairo_surface_t* surface, const Box& box, const std::vector<uint32_t>& pixels)
{
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t wide = size_t(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4, &pixels[size_t(y - box.y0) * wide],
                    wide * 4);
    // Cairo has to be told about pixels changed behind its back.
    cairo_surface_mark_dirty_rectangle(surface, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

// Whether the pixels of `box` on the outer ring of `grown` are the same in both.
bool ringUnchanged(const Box& box, const Box& grown, const std::vector<uint32_t>& before,
                   const std::vector<uint32_t>& after)
{
    const size_t wide = size_t(box.x1 - box.x0);
    for (int y = box.y0; y < box.y1; ++y) {
        const bool edgeRow = y == grown.y0 || y == grown.y1 - 1;
        for (int x = box.x0; x < box.x1; ++x) {
            if (!edgeRow && x != grown.x0 && x != grown.x1 - 1)
                continue;
            const size_t at = size_t(y - box.y0) * wide + size_t(x - box.x0);
            if (before[at] != after[at])
                return false;
        }
    }
    return true;
}

} // namespace

UXTextPixelCache::UXTextPixelCache(cairo_t* cr) : mCairo(cr)
{
    cairo_surface_t* target = cairo_get_target(cr);
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    // These conditions make device coordinates equal to the image's own pixel coordinates, 4 bytes
    // each, with no group redirecting the drawing elsewhere.
    mUsable = cairo_get_group_target(cr) == target && cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
              cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && offsetX == 0 && offsetY == 0 &&
              scaleX == 1 && scaleY == 1;
    if (!mUsable)
        return;
    Box clip;
    mUsable = appendClip(cr, mClipKey, &clip);
    // Limiting the clip to the surface keeps the later row copies within the image's memory.
    mClip[0] = std::max(0, clip.x0);
    mClip[1] = std::max(0, clip.y0);
    mClip[2] = std::min(cairo_image_surface_get_width(target), clip.x1);
    mClip[3] = std::min(cairo_image_surface_get_height(target), clip.y1);
}

// Clips even when the cache is unusable, since the drawing needs it either way. The path is
// replaced and then consumed, so a current point set earlier is lost.
void UXTextPixelCache::clipTo(UXRect rect)
{
    cairo_t* cr = mCairo;
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    if (!mUsable)
        return;
    // Its effect is fixed by the rectangle and the transform; its device box bounds the pixels
    // it lets through.
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    for (double v : {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height, matrix.xx, matrix.yx, matrix.xy,
                     matrix.yy, matrix.x0, matrix.y0})
        appendBytes(mClipKey, v);
    // A fractional edge is antialiased, so the box is rounded out to include partly covered
    // pixels.
    Box bounds;
    if (!deviceBoxOf(cr, rect.origin.x, rect.origin.y, rect.origin.x + rect.size.width, rect.origin.y + rect.size.height,
                     0, &bounds)) {
        mUsable = false;
        return;
    }
    mClip[0] = std::max(mClip[0], bounds.x0);
    mClip[1] = std::max(mClip[1], bounds.y0);
    mClip[2] = std::min(mClip[2], bounds.x1);
    mClip[3] = std::min(mClip[3], bounds.y1);
}

void UXTextPixelCache::show(const std::string& layoutKey, PangoLayout* layout, const std::function<void()>& draw)
{
    cairo_t* cr = mCairo;
    // Showings drawn here, or below for an empty box, are not included in drawnCount.
    if (!mUsable || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || !cairo_has_current_point(cr) ||
        showings().bypassed > 0) {
        draw();
        return;
    }
    thread_local std::string key; // kept, so a lookup allocates nothing
    key.assign(layoutKey);
    key += mClipKey;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    double px = 0, py = 0;
    cairo_get_current_point(cr, &px, &py);
    // The exact position matters because a fraction of a pixel changes the antialiasing: x = 10
    // and x = 10.25 are separate showings.
    for (double v : {matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0, px, py})
        appendBytes(key, v);
    appendBytes(key, int(cairo_get_antialias(cr)));
    struct Options {
        cairo_font_options_t* options = cairo_font_options_create();
        ~Options() { cairo_font_options_destroy(options); }
    };
    thread_local Options font;
    cairo_get_font_options(cr, font.options);
    appendBytes(key, cairo_font_options_hash(font.options));
    const Box grown = deviceBox(cr, layout);
    const Box box = intersect(grown, Box{mClip[0], mClip[1], mClip[2], mClip[3]});
    if (grown.empty() || box.empty()) {
        draw();
        return;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    Showings& kept = showings();
    Showing* showing = kept.find(key);
    // Pending drawing must reach the image before its memory is read directly.
    cairo_surface_flush(target);
    // The surface's size limits the box but is not itself in the key, so the boxes are compared
    // too. Uncopyable entries are ruled out first, as they have no pixels to compare.
    if (showing && !showing->uncopyable && showing->box == box && sameBox(target, box, showing->below)) {
        // `draw` is not called here, so it must do nothing the caller depends on beyond showing
        // the text.
        writeBox(target, box, showing->after);
        ++kept.copied;
        return;
    }
    // A new key gets an entry, a known stray is simply drawn, and an entry whose background or box
    // changed is emptied and retaken below.
    if (!showing)
        showing = &kept.add(key);
    else if (showing->uncopyable) {
        draw();
        ++kept.drawn;
        return;
    } else
        kept.forget(*showing);
    std::vector<uint32_t> below, after;
    readBox(target, box, below);
    draw();
    cairo_surface_flush(target);
    readBox(target, box, after);
    ++kept.drawn;
    showing->box = box;
    if (!ringUnchanged(box, grown, below, after)) {
        // The mark lasts until the entry is trimmed or cleared, which spares later showings the
        // two reads.
        showing->uncopyable = true;
        return;
    }
    showing->below = std::move(below);
    showing->after = std::move(after);
    // Must follow the moves, as it counts below.size(). A 100 by 20 box counts as 2000 pixels,
    // though both copies together take 16000 bytes.
    kept.kept(*showing);
}

size_t UXTextPixelCache::copiedCount() { return showings().copied; }
size_t UXTextPixelCache::drawnCount() { return showings().drawn; }
void UXTextPixelCache::clear() { showings().clear(); }

// A counter instead of a flag lets scopes nest. It belongs to the thread, so a Bypass must end on
// the thread that opened it; entries kept earlier can be used again afterwards.
UXTextPixelCache::Bypass::Bypass() { ++showings().bypassed; }
UXTextPixelCache::Bypass::~Bypass() { --showings().bypassed; }
