/*
 * Builds a modal question with two buttons and turns the button pressed into a text. The
 * constructor creates the widgets, fills in their texts and connects each button twice: to
 * QDialog's own accept() or reject(), and to a slot here that records the text. A caller may first
 * set the version shown, then calls run(), which returns what the slots stored once the modal run
 * is over.
 */
#include "FrmExit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

#include "XModal.h"

FrmExit::FrmExit(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    setupUi();
    // setupUi() has already connected the buttons to accept() and reject(), and Qt calls slots in
    // connection order, so the dialog has its int result and is hidden by the time onOk() or
    // onCancel() runs.
    connect(okButton, &QPushButton::clicked, this, &FrmExit::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &FrmExit::onCancel);
}

FrmExit::~FrmExit() = default;

void FrmExit::setupUi()
{
    if (objectName().isEmpty())
        setObjectName("FrmExit");
    setWindowModality(Qt::ApplicationModal);
    resize(409, 227);
    QFont dialogFont("微软雅黑 Light");
    dialogFont.setPointSize(10);
    setFont(dialogFont);
    setModal(true);

    layoutWidget = new QWidget(this);
    layoutWidget->setObjectName("layoutWidget");
    layoutWidget->setGeometry(QRect(30, 170, 351, 33));
    hboxLayout = new QHBoxLayout(layoutWidget);
    hboxLayout->setSpacing(6);
    hboxLayout->setObjectName("hboxLayout");
    hboxLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the spare width of the row and so keeps both buttons at its right
    // end.
    hboxLayout->addItem(new QSpacerItem(131, 31, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = new QPushButton(layoutWidget);
    okButton->setObjectName("okButton");
    hboxLayout->addWidget(okButton);
    cancelButton = new QPushButton(layoutWidget);
    cancelButton->setObjectName("cancelButton");
    hboxLayout->addWidget(cancelButton);

    label = new QLabel(this);
    label->setObjectName("label");
    label->setGeometry(QRect(30, 34, 201, 31));
    QFont questionFont("微软雅黑");
    questionFont.setPointSize(14);
    label->setFont(questionFont);
    label->setStyleSheet("QLabel{color:red}");

    label_2 = new QLabel(this);
    label_2->setObjectName("label_2");
    label_2->setGeometry(QRect(60, 111, 61, 21));
    // Only the family is set here, so the point size still comes from the dialog's font: 10.
    QFont versionLabelFont;
    versionLabelFont.setFamily("楷体");
    label_2->setFont(versionLabelFont);

    lVersion = new QLabel(this);
    lVersion->setObjectName("lVersion");
    // The place is fixed, not managed by a layout: a version text wider than 54 pixels is cut off.
    lVersion->setGeometry(QRect(120, 114, 54, 12));
    QFont versionFont;
    versionFont.setBold(true);
    versionFont.setWeight(75);
    lVersion->setFont(versionFont);

    label_3 = new QLabel(this);
    label_3->setObjectName("label_3");
    label_3->setGeometry(QRect(60, 80, 271, 21));
    QFont subtitleFont("Times New Roman");
    subtitleFont.setPointSize(14);
    label_3->setFont(subtitleFont);

    retranslateUi();
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

void FrmExit::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("FrmExit", "退出提示"));
    okButton->setText(QCoreApplication::translate("FrmExit", "退出"));
    cancelButton->setText(QCoreApplication::translate("FrmExit", "取消"));
    label->setText(QCoreApplication::translate("FrmExit", "确定要退出系统吗？"));
    label_2->setText(QCoreApplication::translate("FrmExit", "版本号："));
    lVersion->setText(QCoreApplication::translate("FrmExit", "1.0.1"));
    label_3->setText(QCoreApplication::translate("FrmExit", "A big-number spreadsheet"));
}

FrmExit& FrmExit::setVersion(const std::string& version)
{
    lVersion->setText(QString::fromUtf8(version.data(), static_cast<int>(version.size())));
    return *this;
}

std::string FrmExit::run()
{
    XModal::exec(this);
    return m_result;
}

void FrmExit::onOk(bool)
{
    m_result = "ok";
    // After a click accept() has already hidden the dialog, so this close() does not turn the
    // result into a rejection.
    close();
}

void FrmExit::onCancel(bool)
{
    m_result = "cancel";
    close();
}
