/*
 * Checks hasDecoderForName on file paths: a decoder is expected only when the file name's last
 * extension is a known image type, in any letter case.
 */
#include "imaging/codeccatalogue.h"

#include <gtest/gtest.h>

TEST(CodecCatalogue, ADecoderIsFoundByTheNamesExtensionInAnyCase)
{
    const struct {
        const char* name;
        bool readable;
    } cases[] = {
        {"/p/photo.jpg", true}, {"/p/PHOTO.JPEG", true},  {"/p/logo.Png", true},       {"/p/scan.tif", true},
        {"/p/shot.heic", true}, {"/p/art.svg", true},     {"/p/notes.txt", false},     {"/p/Marks.xml", false},
        {"/p/jpg", false},      {"/p.jpg/readme", false}, {"/p/photo.jpg.bak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasDecoderForName(QString::fromUtf8(c.name)), c.readable) << c.name;
}
