#pragma once
// The exit dialog: asks whether to quit. Its result is "ok" after "退出",
// "cancel" after "取消" and empty when it was closed in any other way
// (Escape, the title bar); the main window closes only on "ok".

#include <QDialog>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;

class FrmExit : public QDialog
{
    Q_OBJECT
public:
    explicit FrmExit(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~FrmExit() override;

    FrmExit& setVersion(const std::string& version);
    // Runs the dialog modally and answers a copy of the result text
    // (QDialog::exec's int result is a different thing, hence the name).
    std::string run();
    const std::string& resultText() const { return m_result; }

    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLabel* lVersion = nullptr;

public Q_SLOTS:
    void onOk(bool checked = false);
    void onCancel(bool checked = false);

private:
    void setupUi();
    void retranslateUi();

    std::string m_result;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QWidget* layoutWidget = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
};
