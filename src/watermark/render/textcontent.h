#pragma once

#include <QImage>
#include <QSize>

class TWatermark;

// Draws a text watermark's content for the current photo (its frame, fill and
// text; the effect's room taken out of a box that does not follow the text).
// False, bitmap untouched, when there is no text or it cannot be laid out.
bool renderTextContent(const TWatermark& watermark, const QSize& effectRoom, QImage& bitmap);
