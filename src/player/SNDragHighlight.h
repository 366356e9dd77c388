#pragma once
// The highlight shown while files are dragged over a view, drawn outside drawRect on top of the
// window's picture and taken back from the window's image cache.

class UXView;

// outside = false: a 3-point frame in the selected-control colour along the inside of the
// view's bounds. outside = true: the same frame drawn in the superview around the view's frame
// grown by 3 points. The window first caches its image of the rectangle drawn over.
void drawDragHighlightOutside(UXView& view, bool outside);
// Restores the window's cached image and flushes the window.
void clearDragHighlightOutside(UXView& view);
