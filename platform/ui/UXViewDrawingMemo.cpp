/*
 * Keeps and replays the pixels of views that a partial redraw would otherwise draw again.
 * beginPass first drops memos that no longer hold; then replay copies a view's kept result, or the
 * view draws and either remember notes its place or store keeps its pixels. Pixels are kept only
 * once seenBefore finds the same place and box noted from an earlier draw. mPixels has to equal
 * the sum of under.size over mMemos, so code that replaces or erases a memo corrects it too.
 */
#include "platform/ui/UXViewDrawingMemo.h"

#include <cstring>

bool UXViewDrawingMemo::Placement::operator==(const Placement& o) const
{
    return toWindow.sx == o.toWindow.sx && toWindow.sy == o.toWindow.sy && toWindow.tx == o.toWindow.tx &&
           toWindow.ty == o.toWindow.ty && UXEqualRects(clip, o.clip) && scale == o.scale;
}

void UXViewDrawingMemo::beginPass(const std::unordered_set<const UXView*>& changed,
                                  const std::unordered_set<const UXView*>& drawn)
{
    for (auto it = mMemos.begin(); it != mMemos.end();) {
        if (changed.count(it->first) || !drawn.count(it->first) || it->second.view.lock().get() != it->first) {
            mPixels -= it->second.under.size;
            it = mMemos.erase(it);
        } else
            ++it;
    }
}

bool UXViewDrawingMemo::withinBudget(const UXView* view, Box box) const
{
    auto found = mMemos.find(view);
    const size_t held = found == mMemos.end() ? 0 : found->second.under.size;
    // The view's own pixels are taken off first because store replaces them. The budget is 2097152
    // pixels: with 2000000 held for other views, a 400 by 300 box (120000) does not fit, a 300 by
    // 300 one (90000) does.
    return mPixels - held + size_t(box.x1 - box.x0) * size_t(box.y1 - box.y0) <= kPixelBudget;
}

bool UXViewDrawingMemo::seenBefore(const UXView* view, const Placement& placement, Box box) const
{
    auto found = mMemos.find(view);
    if (found == mMemos.end())
        return false;
    const Box& b = found->second.box;
    return found->second.placement == placement && b.x0 == box.x0 && b.y0 == box.y0 && b.x1 == box.x1 &&
           b.y1 == box.y1 && found->second.view.lock().get() == view;
}

void UXViewDrawingMemo::remember(const UXView* view, const Placement& placement, Box box)
{
    Memo& memo = mMemos[view];
    mPixels -= memo.under.size;
    memo.view = view;
    memo.placement = placement;
    memo.box = box;
    memo.under = {};
    memo.result = {};
}

bool UXViewDrawingMemo::usable(cairo_surface_t* surface)
{
    return cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
           cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
}

UXViewDrawingMemo::Pixels UXViewDrawingMemo::read(cairo_surface_t* surface, Box box)
{
    // Cairo requires a flush before the pixels are read directly, or drawing still pending could
    // be left out.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t wide = size_t(box.x1 - box.x0);
    Pixels pixels;
    pixels.size = wide * size_t(box.y1 - box.y0);
    pixels.data.reset(new uint32_t[pixels.size]);
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(&pixels.data[size_t(y - box.y0) * wide], data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4, wide * 4);
    return pixels;
}

bool UXViewDrawingMemo::replay(cairo_surface_t* surface, const UXView* view, const Placement& placement, Box box)
{
    auto found = mMemos.find(view);
    if (found == mMemos.end())
        return false;
    Memo& memo = found->second;
    if (!memo.under.data || !(memo.placement == placement) || !memo.box.contains(box) ||
        memo.view.lock().get() != view)
        return false;
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const size_t memoWide = size_t(memo.box.x1 - memo.box.x0), wide = size_t(box.x1 - box.x0);
    // For a memo box from (10, 5), 20 pixels wide, and a new box from (12, 7), row 7 starts at (7
    // - 5) * 20 + 2 = 42.
    auto offset = [&](int y) { return size_t(y - memo.box.y0) * memoWide + size_t(box.x0 - memo.box.x0); };
    // All rows are compared before the first is written, so a mismatch leaves the surface as it
    // was for the real draw.
    for (int y = box.y0; y < box.y1; ++y)
        if (std::memcmp(data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4, &memo.under.data[offset(y)], wide * 4) != 0)
            return false;
    for (int y = box.y0; y < box.y1; ++y)
        std::memcpy(data + ptrdiff_t(y) * stride + ptrdiff_t(box.x0) * 4, &memo.result.data[offset(y)], wide * 4);
    cairo_surface_mark_dirty_rectangle(surface, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    ++mReplays;
    return true;
}

void UXViewDrawingMemo::store(cairo_surface_t* surface, const UXView* view, const Placement& placement, Box box,
                              Pixels under)
{
    Memo& memo = mMemos[view];
    mPixels = mPixels - memo.under.size + under.size;
    memo.view = view;
    memo.placement = placement;
    memo.box = box;
    memo.under = std::move(under);
    memo.result = read(surface, box);
}
