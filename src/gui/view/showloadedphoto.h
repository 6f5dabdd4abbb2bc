#pragma once

class TImageFile;
class TViewWidget;
class TWatermarkView;
struct TLoadedPhoto;

// Shows what a worker delivered: the view takes the output over, and the
// layers too unless the watermarks changed meanwhile (then it redraws them).
void showLoadedPhoto(TWatermarkView& view, TViewWidget& widget, TImageFile* file, const TLoadedPhoto& photo);
