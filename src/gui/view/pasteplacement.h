#pragma once

class TWatermark;
class TWatermarkView;

// Where a paste lands. A pasted free watermark that would lie exactly on
// another (a copy pasted over its original, or twice) moves a step down and
// right (a fiftieth of the output's shorter side, at least 10 pixels), and
// again while it still would, so successive pastes fan out as in other
// editors. It is never pushed out of the output: where down and
// right would take an edge out, it moves up and left instead, and where
// neither can, it stays. Anchored watermarks stay at their anchor.
void placePastedWatermark(TWatermarkView& view, TWatermark& pasted);
