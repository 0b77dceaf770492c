#pragma once

#include <QString>

namespace gatecalc {

// The two modal boxes of the window. Texts are shown as plain text; a line
// feed starts a new line. Each call returns when the box has been closed.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // No icon, one OK button, centred on the screen.
    virtual void ShowPlain(const QString& text) = 0;
    // The stop icon and one OK button; the text is shown as given.
    virtual void ShowFailure(const QString& text) = 0;
};

// The boxes on screen, captioned with the application's title.
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(QString title)
        : title_(std::move(title))
    {
    }

    void ShowPlain(const QString& text) override;
    void ShowFailure(const QString& text) override;

private:
    QString title_;
};

} // namespace gatecalc
