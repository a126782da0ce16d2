#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QTextEdit;

// The splash window: the header text, the splash picture, one information line and the
// footer text, without frame or caption, above every other window while the program starts.
// Its size follows the picture: the picture's width, and the picture's height plus the
// header, information line and footer.
class TSplashDlg : public QWidget {
    Q_OBJECT
public:
    // Reads the rich texts and the picture from the program's resources (deciphered with
    // the installation's key text); a missing resource or unreadable picture raises.
    explicit TSplashDlg(QWidget* parent = nullptr);

    QTextEdit* RichEdit_Header;
    QLabel* fcImageForm1;
    QLabel* Label_AppSplashInformation;
    QTextEdit* RichEdit_Footer;

    const QPixmap& Picture() const { return picture_; }

    // Writes the step to the trace, shows it on the information line at once.
    static void SetSplashInformation(TSplashDlg* splash, const QString& text);

private:
    QPixmap picture_;
};

// The splash window from the start until the main window is first shown; empty otherwise.
extern TSplashDlg* SplashDlg;

// Unit start-up step: builds the splash window into SplashDlg, centres it, and shows it
// fading in over a second. Raises when a resource cannot be read.
void BuildSplashWindow();
// Releases the splash window when it still exists and empties its global.
void ReleaseSplashWindow();
