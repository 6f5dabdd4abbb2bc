#pragma once

class TWatermarkStack;

// Watermarks to and from the desktop's clipboard, which holds pictures as
// bitmaps and vector drawings as SVG; our own format carries a one-watermark
// document that any running instance of the program can read.
class TWatermarkClipboard {
public:
    explicit TWatermarkClipboard(TWatermarkStack& stack);

    // The selected watermark as a one-watermark document under the program's
    // own format only. False when nothing is selected.
    bool copyWatermark();
    // Copy, then delete the selected watermark.
    bool cutWatermark();
    // The first usable content, in this order: a watermark, a vector drawing,
    // a bitmap, text. False when nothing was pasted.
    bool paste();
    // The clipboard's bitmap, as PNG, becomes a selected picture watermark.
    bool pasteAsPng();
    // The clipboard's vector drawing (SVG here) becomes a selected picture
    // watermark at half the photo's size.
    bool pasteAsEmf();
    bool canPaste() const;
    bool canPasteBitmap() const;
    bool canPasteMetafile() const;

private:
    TWatermarkStack& m_stack;
};
