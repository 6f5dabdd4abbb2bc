#pragma once

class TOptions;
class TWatermarkView;

// Pushes the output options into the view: image size, large only, aspect,
// long side, crop ratio (0 while "Crop" is off), drop shadow, multi-frame
// support, interpolation (list entry i is mode i + 1), the canvas (margins,
// fill style from the palette cell, the two colours) and the frame file
// (none while frame mode "None" is on), and the metadata scope.
void applyOptionsToView(const TOptions& options, TWatermarkView& view);

// The view's JPEG size limit from the "Limit file size" switch, which is not
// a setting, and the size in the options: the size while the switch is on
// and the output format is JPEG, else none.
void applyJpegSizeLimit(const TOptions& options, bool limitOn, TWatermarkView& view);

// The view's metadata scope from its settings entry, which every saved file follows.
void applyMetadataScope(const TOptions& options, TWatermarkView& view);
