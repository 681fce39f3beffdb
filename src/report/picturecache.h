#pragma once
// Report pictures as they are drawn: decoded at the size of their box on the
// device (a JPEG at the smallest M/8 scale that still covers it, then
// smoothly scaled to it exactly) and kept, bounded, by the picture's content
// and that size. Repainting a page, printing a report after its preview or
// laying the report out again decodes nothing; a picture file that changed
// has other content and is decoded anew.
#include "document.h"

#include <QImage>
#include <QRectF>
#include <QSize>

namespace rpt {

// The box of an item in device pixels at pxPerMm.
QSize pictureBox(const QRectF &mmRect, double pxPerMm);

// The size a picture of `source` pixels is decoded at for a box of `box`
// device pixels: fitted into the box (keepAspect) or filling it, within the
// layout's limit `maxSize` (the picture resolution of the report), and
// never larger than the source (the painter enlarges it, if need be).
QSize drawnPictureSize(const QSize &source, const QSize &box, const QSize &maxSize, bool keepAspect);

// The picture for a box of `box` device pixels; null when it cannot be
// decoded. Thread-safe.
QImage drawnPicture(const Picture &picture, const QSize &box, bool keepAspect);

// Starts decoding a page's pictures as paintPage(..., pxPerMm) draws them,
// so that painting it later finds them ready.
void prefetchDrawnPictures(const Page &page, double pxPerMm);
// Waits for the decoding started by prefetchDrawnPictures().
void waitForDrawnPictures();

// Forgets every decoded picture.
void clearPictureCache();
// Decoded pixels kept at most (bytes); the least recently drawn go first.
void setPictureCacheLimit(qint64 bytes);
// Pictures decoded since start (tests and benchmarks).
qint64 picturesDecoded();

} // namespace rpt
