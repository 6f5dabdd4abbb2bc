#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;
class TCommands;
class TOptions;

// The frame tab: the picture frames of both "frames" folders as a strip of
// 48 x 48 pictures (made on worker threads), with Refresh, Use, None and
// Random. The chosen frame is the FrameFile option, which the output panel
// hands to the view.
class TFramePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureSide = 48;

    TFramePanel(TCommands& commands, TOptions& options, QWidget* parent = nullptr);
    ~TFramePanel() override;

    // Rebuilds the list from the folders (created when missing).
    void refresh();
    const QStringList& frames() const { return m_frames; }
    QListWidget* list() const { return m_list; }
    // Sets a random frame when "Random" is on, "None" off and the list not empty.
    void pickAtRandom();
    // A frame drawn white, fitted and centred into the picture square; white
    // alone when the file cannot be decoded. Safe on any thread.
    static QImage framePicture(const QString& path);

private:
    void use(QListWidgetItem* item);
    void selectCurrentFrame();

    TCommands& m_commands;
    TOptions& m_options;
    QListWidget* m_list = nullptr;
    QStringList m_frames;
    QFutureWatcher<QImage> m_pictures;
};
