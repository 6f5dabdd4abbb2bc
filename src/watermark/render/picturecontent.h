#pragma once

#include <QImage>
#include <QSize>

class TWatermark;

// Draws a picture watermark's content for the current photo (its frame, fill
// and picture; the effect's room taken out of a box that does not follow the
// picture). vectorImage says whether the decoded picture is a vector drawing.
// False, bitmap untouched, when there is no picture or it cannot be drawn.
bool renderPictureContent(const TWatermark& watermark, const QSize& effectRoom, QImage& bitmap, bool& vectorImage);
