/*
 * Fixture that shows a view widget on a 2000 x 1000 photo in a 500 x 300 window. SetUp connects
 * the attribute source, gives the renderer the photo, and only then creates and shows the widget.
 * TearDown undoes this in reverse: the widget goes first because it uses m_view, and the renderer
 * drops m_file, which is destroyed before m_view.
 */
#pragma once

#include "app/attributesource.h"
#include "document/imagefile.h"
#include "document/outputrenderer.h"
#include "document/watermarkstack.h"
#include "document/watermarkview.h"
#include "gui/view/viewwidget.h"
#include "guitestsupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A view widget shown on a 2000 x 1000 photo, 500 x 300 on screen; text
// watermarks take their text through the attribute source.
class TViewOnPhotoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_attributes.connectView(m_view);
        m_file = std::make_unique<TImageFile>(m_folders.addPhoto(QStringLiteral("wide.jpg"), 2000, 1000));
        m_view.renderer().setImageFile(m_file.get());
        // A null bitmap means the photo failed to load, and every test would fail for that reason
        // instead.
        ASSERT_FALSE(m_view.renderer().bitmap().isNull());
        m_widget = std::make_unique<TViewWidget>(m_view);
        m_widget->resize(500, 300);
        m_widget->show();
        // The tests send events and grab pixels, which need the window on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_widget.get()));
    }
    void TearDown() override
    {
        m_widget.reset();
        m_view.stack().clearWatermarks();
        m_view.renderer().setImageFile(nullptr);
    }

    TWindowFixtureFolders m_folders;
    TWatermarkView m_view;
    TAttributeSource m_attributes;
    std::unique_ptr<TImageFile> m_file;
    std::unique_ptr<TViewWidget> m_widget;
};
