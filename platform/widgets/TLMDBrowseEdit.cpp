/*
 * Lays a button over the right end of a line edit and fills the edit from a folder dialog. The
 * constructor reserves a text margin, resizeEvent places the button there, and a click runs
 * browse, which changes the text only when a folder was accepted.
 */
#include "platform/widgets/TLMDBrowseEdit.h"

#include "platform/widgets/Glyphs.h"
#include "platform/widgets/UntitledWindow.h"

#include <QFileDialog>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <limits>

namespace {

constexpr int browseButtonWidth = 18;

} // namespace

TLMDBrowseEdit::TLMDBrowseEdit(QWidget *parent) : QLineEdit(parent), m_browseButton(new QToolButton(this))
{
    m_browseButton->setFocusPolicy(Qt::NoFocus);
    // Without a cursor of its own the button would inherit the edit's text cursor.
    m_browseButton->setCursor(Qt::ArrowCursor);
    const QPixmap folder = Glyphs::folder();
    m_browseButton->setIcon(QIcon(folder));
    m_browseButton->setIconSize(folder.size());
    setTextMargins(0, 0, browseButtonWidth, 0);
    // Like the search box, no length limit: QLineEdit's own cuts a pasted text at 32,767.
    setMaxLength(std::numeric_limits<int>::max());
    connect(m_browseButton, &QToolButton::clicked, this, &TLMDBrowseEdit::browse);
}

void TLMDBrowseEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    // With a width of 200 and a frame of 2 the button covers x 180 to 197, just inside the frame.
    m_browseButton->setGeometry(width() - frame - browseButtonWidth, frame, browseButtonWidth,
                                height() - 2 * frame);
}

void TLMDBrowseEdit::browse()
{
    // The button refuses the focus, so a click on it would leave the focus wherever it was.
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);

    // The browser starts at the top of the tree whatever the box holds, and lists folders only.
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QStringLiteral("/"));
    dialog.setWindowTitle(QString());
    dialog.setWindowModality(Qt::WindowModal);
    eraseNativeTitle(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return;
    setText(chosen.first());
    // setText leaves the cursor at the end; moved to 0, a path longer than the box shows its
    // beginning.
    setCursorPosition(0);
}
