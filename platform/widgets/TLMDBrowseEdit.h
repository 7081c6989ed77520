#pragma once

#include <QLineEdit>

class QToolButton;

// A folder box: free text, with a browse button inside its right end that opens the folder
// browser and puts the chosen folder into the box.
class TLMDBrowseEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TLMDBrowseEdit(QWidget *parent = nullptr);
    ~TLMDBrowseEdit() override = default;

    // The text exactly as typed or chosen: untrimmed, no separator added or removed.
    QString Path() const { return text(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void browse();

    QToolButton *m_browseButton;
};
