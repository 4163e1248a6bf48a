// The dialog's controls: names, captions, hints and where each one stands.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>

#include "dialogs/optionsform.h"

namespace trackfold {

namespace {

constexpr int kRowHeight = 17;

QCheckBox* AddCheck(QWidget* parent, const char* name, const QString& caption, int x, int y,
                    int width, const QString& hint = {}) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(x, y, width, kRowHeight);
    if (!hint.isEmpty()) box->setToolTip(hint);
    return box;
}

QRadioButton* AddRadio(QWidget* parent, QButtonGroup* group, int id, const char* name,
                       const QString& caption, int x, int y, int width, const QString& hint = {}) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, y, width, kRowHeight);
    if (!hint.isEmpty()) button->setToolTip(hint);
    group->addButton(button, id);
    return button;
}

QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kRowHeight - 2);
    return label;
}

QLineEdit* AddEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                   const QString& hint = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, y, width, 19);
    if (!hint.isEmpty()) edit->setToolTip(hint);
    return edit;
}

QButtonGroup* NewGroup(QObject* owner) {
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    return group;
}

}  // namespace

void OptionsForm::BuildFrameControls() {
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    notebook_->setGeometry(0, 0, width(), height());
    const auto addPage = [this](const char* title) {
        auto* page = new QWidget;
        notebook_->addTab(page, QString::fromLatin1(title));
        return page;
    };
    BuildVisualPage(addPage("Visual"));
    BuildFileEditPage(addPage("File/Edit"));
    BuildEditPage(addPage("Edit"));
    BuildPlayingPage(addPage("Playing"));
    BuildExportPage(addPage("Export"));

    // The buttons sit in the free space right of the page tabs, above the notebook.
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("Exitandsavebutton"));
    save->setGeometry(296, 1, 40, 19);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(338, 1, 46, 19);
    QFont bold = cancel->font();
    bold.setBold(true);
    cancel->setFont(bold);

    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("Panel7"));
    handle->setFrameShape(QFrame::Panel);
    handle->setFrameShadow(QFrame::Raised);
    handle->setGeometry(386, 1, 44, 19);
    handle->setCursor(Qt::SizeAllCursor);
    auto* move = new QLabel(QStringLiteral("MOVE"), handle);
    move->setObjectName(QStringLiteral("Label7"));
    move->setAlignment(Qt::AlignCenter);
    move->setGeometry(2, 2, 40, 15);
    QFont italic = move->font();
    italic.setItalic(true);
    move->setFont(italic);
    AddDragArea(handle);
    AddDragArea(move);
}

void OptionsForm::BuildVisualPage(QWidget* page) {
    AddLabel(page, QStringLiteral("Default skin file:"), 8, 4, 150);
    skinList_ = new QListWidget(page);
    skinList_->setObjectName(QStringLiteral("FileListBox1"));
    skinList_->setGeometry(8, 20, 150, 140);

    AddLabel(page, QStringLiteral("Skin file:"), 166, 4, 150);
    auto* scroll = new QScrollArea(page);
    scroll->setGeometry(166, 20, 255, 140);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("Image1"));
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(preview_);
    // The picture is shown at its own size; the scroll box pans over it.
    scroll->setWidgetResizable(false);

    AddCheck(page, "CheckBox24", QStringLiteral("Randomize skin selection"), 8, 166, 200);
    AddCheck(page, "CheckBox37", QStringLiteral("Init immediately"), 8, 184, 200);
    AddCheck(page, "CheckBox10", QStringLiteral("Easy move"), 8, 202, 200);
    AddCheck(page, "CheckBox11", QStringLiteral("Accelerated move, a must for hi-res users!"), 8,
             220, 260);
    AddCheck(page, "CheckBox19", QStringLiteral("View splash-screen"), 270, 166, 150);
    AddCheck(page, "CheckBox22", QStringLiteral("Snap to viewport"), 270, 184, 150);
    AddCheck(page, "CheckBox23", QStringLiteral("Out of viewport check"), 270, 202, 150);

    minimizeGroup_ = NewGroup(this);
    AddRadio(page, minimizeGroup_, 1, "RadioButton7", QStringLiteral("Minimize to taskbar"), 270,
             220, 150)
        ->hide();
    AddRadio(page, minimizeGroup_, 0, "RadioButton8", QStringLiteral("Minimize to systray"), 270,
             238, 150)
        ->hide();
}

void OptionsForm::BuildFileEditPage(QWidget* page) {
    AddLabel(page, QStringLiteral(" When adding files,"), 8, 2, 200);
    AddLabel(page, QStringLiteral("read/detect"), 8, 18, 90);
    AddCheck(page, "CheckBox15", QStringLiteral("ID3 Tags"), 8, 34, 90);
    AddCheck(page, "CheckBox25", QStringLiteral("Memo"), 8, 50, 90);
    AddCheck(page, "CheckBox18", QStringLiteral("Length"), 8, 66, 90);
    AddCheck(page, "CheckBox17", QStringLiteral("Bitrate"), 8, 82, 90)->hide();

    AddLabel(page, QStringLiteral("if id3 tag fail, use"), 104, 18, 130);
    AddCheck(page, "CheckBox16", QStringLiteral("Filename extraction"), 104, 34, 150,
             QStringLiteral("Works only on Artist_-_Songname (w8 4 next version)"));
    AddCheck(page, "CheckBox36", QStringLiteral("Duplicate filenames"), 104, 50, 130,
             QStringLiteral("I.e. if a file which is about to be added already resides in the "
                            "database, ignore it."))
        ->hide();
    AddCheck(page, "CheckBoxPreferID3v2", QStringLiteral("Prefer ID3v2 tags"), 104, 66, 150,
             QStringLiteral("When a file has both, its ID3v2 texts come first and its ID3v1 "
                            "texts fill the fields ID3v2 leaves empty."));

    AddLabel(page, QStringLiteral("auto read"), 262, 18, 90);
    AddCheck(page, "CheckBox12", QStringLiteral("PLS"), 262, 34, 90);
    AddCheck(page, "CheckBox38", QStringLiteral("M3U"), 262, 50, 90);
    AddCheck(page, "CheckBox40", QStringLiteral("QTB"), 262, 66, 90);

    AddLabel(page, QStringLiteral("To be added, file must have"), 8, 102, 200);
    AddCheck(page, "CheckBox4", QStringLiteral("An Id3 tag"), 8, 118, 130,
             QStringLiteral("Must have check/read ID3 tags enabled to work!"));
    AddCheck(page, "CheckBox5", QStringLiteral("A Memo"), 8, 134, 130,
             QStringLiteral("Must have check/read memo enabled to work!"));
    AddCheck(page, "CheckBox14", QStringLiteral("128 Kbit/s bitrate"), 8, 150, 130,
             QStringLiteral("Must have check/read bitrate enabled to work!"));
    AddCheck(page, "CheckBox13", QStringLiteral("Stereo sound"), 8, 166, 130)->hide();

    const QString sizeHint =
        QStringLiteral("Must have check/read length enabled to work! (-1 disables!)");
    AddLabel(page, QStringLiteral("It must be smaller than"), 140, 120, 130);
    AddEdit(page, "Edit5", QStringLiteral("-1"), 272, 118, 56, sizeHint);
    AddLabel(page, QStringLiteral("kilobytes"), 334, 120, 90);
    AddLabel(page, QStringLiteral("and larger than"), 140, 144, 130);
    AddEdit(page, "Edit10", QStringLiteral("-1"), 272, 142, 56, sizeHint);
    AddLabel(page, QStringLiteral("kilobytes."), 334, 144, 90);

    AddCheck(page, "CheckBox7", QStringLiteral("View File info (Size, name)"), 8, 186, 300);
    AddCheck(page, "CheckBox2", QStringLiteral("Auto update totaltime, selectedtime and sel.count"),
             8, 204, 330,
             QStringLiteral("This is here because calculating 10000 rows can be hard for the "
                            "CPU..."));
    AddCheck(page, "CheckBox8", QStringLiteral("Auto read ID3 when ID3 editor active"), 8, 222,
             330);
    AddCheck(page, "CheckBox1", QStringLiteral("Drag and drop from filelist to database"), 8, 240,
             330)
        ->hide();
}

void OptionsForm::BuildEditPage(QWidget* page) {
    // The upper left panel doubles as a handle to drag the dialog by.
    auto* panel = new QFrame(page);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(4, 4, 236, 70);
    AddDragArea(panel);
    AddCheck(panel, "CheckBox6", QStringLiteral("Restrict edit lengths to ID3 standard 1"), 4, 4,
             228, QStringLiteral("[Ar=30], [Sn=30], [Al=30], [Yr=4], [Msc=30]"));
    AddDragArea(AddLabel(panel, QStringLiteral("Note! Affects ONLY the edit boxes"), 20, 26, 188));
    AddDragArea(AddLabel(panel, QStringLiteral(" on the left side. Not the grid."), 20, 42, 188));

    AddCheck(page, "CheckBox26", QStringLiteral("Auto-load+save current QTB file"), 8, 80, 210,
             QStringLiteral("(on program startup and shutdown)"));

    AddLabel(page, QStringLiteral("Effect of double-click in the filelist:"), 244, 4, 186);
    doubleClickGroup_ = NewGroup(this);
    AddRadio(page, doubleClickGroup_, 1, "RadioButton1", QStringLiteral("Play File"), 250, 20, 178)
        ->setChecked(true);
    AddRadio(page, doubleClickGroup_, 0, "RadioButton2", QStringLiteral("Add File to database"),
             250, 36, 178);
    AddCheck(page, "CheckBox41", QStringLiteral("View colors in grid"), 244, 60, 180);

    AddLabel(page, QStringLiteral("Filename beautifying options:"), 8, 104, 300);
    nameLengthGroup_ = NewGroup(this);
    AddRadio(page, nameLengthGroup_, 1, "RadioButton16",
             QStringLiteral("Format filenames according to Joliet CD-standard"), 16, 120, 400,
             QStringLiteral("max 64 chars"))
        ->setChecked(true);
    AddRadio(page, nameLengthGroup_, 0, "RadioButton17",
             QStringLiteral("Format filenames according to Romeo CD-standard"), 16, 136, 400,
             QStringLiteral("max 255 chars"));
    AddCheck(page, "CheckBox9", QStringLiteral("Use trackfold standard: \"Artist - Songname\""), 8,
             156, 400, QStringLiteral("Compatible with the \"Joliet\" filename standard (61+3)"));

    AddLabel(page, QStringLiteral("Exclude these chars:"), 8, 178, 118);
    AddEdit(page, "Edit1", QString(), 128, 176, 150,
            QStringLiteral("For example brackets and other special characters: [ ] ( ) { } ! ?"));

    AddLabel(page, QStringLiteral("File-name parts:"), 8, 200, 200);
    const QStringList fields = {QStringLiteral("Artist"), QStringLiteral("Songname"),
                                QStringLiteral("Album"), QString()};
    const char* const editNames[] = {"Edit6", "Edit7", "Edit8", "Edit9"};
    const char* const comboNames[] = {"ComboBox1", "ComboBox2", "ComboBox3"};
    int x = 8;
    for (int i = 0; i < 4; ++i) {
        AddEdit(page, editNames[i], QString(), x, 216, 40);
        x += 42;
        if (i == 3) break;
        auto* combo = new QComboBox(page);
        combo->setObjectName(QString::fromLatin1(comboNames[i]));
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(fields);
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        combo->setGeometry(x, 216, 80, 20);
        partCombos_[static_cast<std::size_t>(i)] = combo;
        x += 82;
    }
}

void OptionsForm::BuildPlayingPage(QWidget* page) {
    playerGroup_ = NewGroup(this);
    AddRadio(page, playerGroup_, 1, "RadioButton3", QStringLiteral("Internal player"), 8, 4, 415)
        ->setChecked(true);
    AddRadio(
        page, playerGroup_, 2, "RadioButton4",
        QStringLiteral(
            "A desktop player over D-Bus. Multiple file support. (The player must be running)"),
        8, 20, 415);
    AddRadio(page, playerGroup_, 3, "RadioButton5",
             QStringLiteral("The desktop's default program. Only single file."), 8, 36, 415);
    AddRadio(page, playerGroup_, 4, "RadioButton6",
             QStringLiteral("User defined player. Only single file. Details below:"), 8, 52, 415);

    AddLabel(page, QStringLiteral("Path to user defined player:"), 24, 72, 300);
    AddEdit(page, "Edit4", QString(), 24, 88, 300)->setEnabled(false);
    browseButton_ = new QPushButton(QStringLiteral("Browse..."), page);
    browseButton_->setObjectName(QStringLiteral("Button3"));
    browseButton_->setGeometry(330, 87, 75, 21);
    browseButton_->setEnabled(false);

    auto* internal = new QGroupBox(QStringLiteral("Internal player options:"), page);
    internal->setGeometry(8, 116, 204, 118);
    AddLabel(internal, QStringLiteral(" Wave device id(0=default):"), 6, 20, 140);
    AddEdit(internal, "Edit2", QStringLiteral("0"), 148, 18, 48);
    AddLabel(internal, QStringLiteral("Decoding thread priority:"), 6, 44, 190);
    priorityCombo_ = new QComboBox(internal);
    priorityCombo_->setObjectName(QStringLiteral("ComboBox4"));
    priorityCombo_->setEditable(true);
    // Typed text picks an item or nothing; it never becomes an item of its own.
    priorityCombo_->setInsertPolicy(QComboBox::NoInsert);
    priorityCombo_->addItems({QStringLiteral("Idle"), QStringLiteral("Lowest"),
                              QStringLiteral("Below normal"), QStringLiteral("Normal"),
                              QStringLiteral("Above normal"), QStringLiteral("High"),
                              QStringLiteral("Realtime")});
    priorityCombo_->setCurrentText(QStringLiteral("Normal"));
    priorityCombo_->setGeometry(6, 60, 190, 20);
    AddCheck(internal, "CheckBox3", QStringLiteral("Enable volume control "), 6, 84, 190)->hide();
    QCheckBox* wav =
        AddCheck(internal, "CheckBox20", QStringLiteral("WAV file output"), 6, 100, 190);
    wav->setEnabled(false);
    wav->hide();

    auto* winamp = new QGroupBox(QStringLiteral(" Desktop player options:"), page);
    winamp->setGeometry(218, 116, 204, 118);
    AddCheck(winamp, "CheckBox21", QStringLiteral("Clear playlist before sending songs"), 6, 20,
             194);
    auto* kill = new QPushButton(QStringLiteral("Stop the player"), winamp);
    kill->setObjectName(QStringLiteral("Button1"));
    kill->setGeometry(6, 48, 190, 23);
    // Which desktop player the link drives when no player with the remote interface runs.
    AddLabel(winamp, QStringLiteral("MPRIS player (empty: any):"), 6, 76, 190);
    AddEdit(winamp, "MprisPlayerEdit", QString(), 6, 92, 190,
            QStringLiteral("Bus name, such as vlc or org.mpris.MediaPlayer2.vlc"));
}

void OptionsForm::BuildExportPage(QWidget* page) {
    AddLabel(page, QStringLiteral("Include these fields when exporting database:"), 8, 2, 240);
    struct Field {
        const char* name;
        const char* caption;
    };
    const Field fields[] = {
        {"CheckBox27", "Artist"},     {"CheckBox28", "Songname"},
        {"CheckBox30", "Album"},      {"CheckBox31", "Music style"},
        {"CheckBox32", "Comment"},    {"CheckBox35", "Release year"},
        {"CheckBox29", "Drive name"}, {"CheckBox33", "Physical drive"},
        {"CheckBox34", "File path"},  {"CheckBox39", "Length"},
    };
    for (int i = 0; i < 10; ++i) {
        AddCheck(page, fields[i].name, QString::fromLatin1(fields[i].caption), 8 + (i / 5) * 112,
                 18 + (i % 5) * 16, 110);
    }

    AddLabel(page, QStringLiteral("Export which rows..."), 250, 2, 170);
    exportRowsGroup_ = NewGroup(this);
    AddRadio(page, exportRowsGroup_, 1, "RadioButton9", QStringLiteral("Whole database"), 258, 18,
             160)
        ->setChecked(true);
    AddRadio(page, exportRowsGroup_, 2, "RadioButton10", QStringLiteral("Selected only"), 258, 34,
             160);
    AddRadio(page, exportRowsGroup_, 3, "RadioButton11", QStringLiteral("All but the selected"),
             258, 50, 160);

    AddLabel(page, QStringLiteral("Format specific options (affects playlist save/load):"), 8, 102,
             400);
    auto* formats = new QTabWidget(page);
    formats->setGeometry(4, 118, 419, 120);

    auto* ascii = new QWidget;
    formats->addTab(ascii, QStringLiteral("ASCII / ANSI"));
    const char* const notes[] = {
        "Due to row lengths and straight column margins, the fields will be cut to the same",
        "lengths as the ID3v1 standard specifies.",
        "Note! Texts are written as stored: UTF-8 or Windows-1252.",
        "Artist:30  Songname:30  Album:30  Drivename:8  Year:4   Style:18  Comment:30",
        "Physical Drive:3  File path:[Boundless]",
    };
    for (int i = 0; i < 5; ++i) AddLabel(ascii, QString::fromLatin1(notes[i]), 4, 4 + i * 16, 410);

    auto* m3u = new QWidget;
    formats->addTab(m3u, QStringLiteral("M3U"));
    auto* reference = new QGroupBox(QStringLiteral("Path reference"), m3u);
    reference->setGeometry(2, 0, 410, 38);
    pathGroup_ = NewGroup(this);
    AddRadio(reference, pathGroup_, 1, "RadioButton12",
             QStringLiteral("Relative paths (Related to the position of the M3U file"), 6, 16, 300);
    AddRadio(reference, pathGroup_, 0, "RadioButton13", QStringLiteral("Absolute paths"), 310, 16,
             96);
    auto* otherDrive =
        new QGroupBox(QStringLiteral("If a file to be written in the M3U file doesn't share drive "
                                     "with the M3U file itself,"),
                      m3u);
    otherDrive->setGeometry(2, 38, 410, 52);
    excludeGroup_ = NewGroup(this);
    AddRadio(otherDrive, excludeGroup_, 1, "RadioButton14",
             QStringLiteral("then exclude it from the M3U file"), 6, 16, 398);
    AddRadio(otherDrive, excludeGroup_, 0, "RadioButton15",
             QStringLiteral("write it in the M3U file but use an absolute path"), 6, 32, 398);
}

}  // namespace trackfold
