// The dialog's controls: captions, hints and where each one stands.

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
#include <QSpinBox>
#include <QTabWidget>
#include <initializer_list>
#include <limits>

#include "dialogs/optionsform.h"

namespace trackfold {

namespace {

// The height of check boxes and radio buttons; labels take 2 pixels less. Many columns set their
// rows 16 pixels apart, so neighbouring boxes overlap by one pixel, and a much larger value would
// let one box take clicks meant for the next.
constexpr int kRowHeight = 17;

// Places a check box at fixed pixels relative to its parent, as the pages use no layouts. The
// parent owns the box, so the returned pointer must not be deleted by the caller. An empty hint
// sets no tooltip.
QCheckBox* AddCheck(QWidget* parent, const QString& caption, int x, int y, int width,
                    const QString& hint = {}) {
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(x, y, width, kRowHeight);
    if (!hint.isEmpty()) box->setToolTip(hint);
    return box;
}

// The group, not the parent, decides which buttons exclude each other. This matters where one page
// holds two choices side by side: without a group, Qt would treat all radio buttons of one parent
// as a single choice. The id is what the group reports for the checked button, so it carries the
// meaning of the choice.
QRadioButton* AddRadio(QWidget* parent, QButtonGroup* group, int id, const QString& caption, int x,
                       int y, int width, const QString& hint = {}) {
    auto* button = new QRadioButton(caption, parent);
    button->setGeometry(x, y, width, kRowHeight);
    if (!hint.isEmpty()) button->setToolTip(hint);
    group->addButton(button, id);
    return button;
}

// Returns the label so that a caller can add a tooltip to it or make it a drag area; most callers
// drop the pointer, since the parent keeps the label.
QLabel* AddLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(x, y, width, kRowHeight - 2);
    return label;
}

// The text given is just the first content. No validator is set, so a field meant for a number
// accepts any text until it is read back.
QLineEdit* AddEdit(QWidget* parent, const QString& text, int x, int y, int width,
                   const QString& hint = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setGeometry(x, y, width, 19);
    if (!hint.isEmpty()) edit->setToolTip(hint);
    return edit;
}

// A caption and, beside it, a drop-down whose items carry the words the settings file stores.
struct WordItem {
    const char* caption;
    // Stored as the item's user data, so currentData() gives this word whatever the caption says.
    // Captions can be reworded freely, while a changed word would no longer match what existing
    // settings files hold.
    const char* word;
};
// Lays out 190 pixels in all: the caption takes 94, then a gap of 2, then the drop-down takes 94.
// At x 6 the drop-down runs from 102 to 196, which fits a group box 204 wide. The caption sits 2
// pixels lower to line up with the drop-down's text.
QComboBox* AddWordChoice(QWidget* parent, const QString& caption, int x, int y,
                         std::initializer_list<WordItem> items) {
    AddLabel(parent, caption, x, y + 2, 94);
    auto* combo = new QComboBox(parent);
    for (const WordItem& item : items)
        combo->addItem(QString::fromLatin1(item.caption), QString::fromLatin1(item.word));
    combo->setGeometry(x + 96, y, 94, 20);
    return combo;
}

// The owner deletes the group; callers pass the form, so a group does not depend on the page its
// buttons stand on. Being exclusive, it unchecks the former button when another is checked.
QButtonGroup* NewGroup(QObject* owner) {
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    return group;
}

}  // namespace

// Creates the notebook first and the buttons and handle after it. Siblings made later are stacked
// on top, so these controls stay visible and clickable over the notebook, which fills the whole
// form.
void OptionsForm::BuildFrameControls() {
    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    notebook_->setGeometry(0, 0, width(), height());
    // The page is made without a parent because addTab hands it to the notebook, which then owns
    // it. The calls below fix the order of the tabs.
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
    saveButton_ = new QPushButton(QStringLiteral("Save"), this);
    saveButton_->setObjectName(QStringLiteral("Exitandsavebutton"));
    // The three controls share the strip from x 296 to the form's right edge: Save ends at 336,
    // Cancel runs from 338 to 384 and the handle from 386 to 430, inside the width of 431.
    // Widening one means moving the others.
    saveButton_->setGeometry(296, 1, 40, 19);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Button2"));
    cancelButton_->setGeometry(338, 1, 46, 19);
    QFont bold = cancelButton_->font();
    bold.setBold(true);
    cancelButton_->setFont(bold);

    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("Panel7"));
    handle->setFrameShape(QFrame::Panel);
    handle->setFrameShadow(QFrame::Raised);
    handle->setGeometry(386, 1, 44, 19);
    handle->setCursor(Qt::SizeAllCursor);
    auto* move = new QLabel(QStringLiteral("MOVE"), handle);
    move->setObjectName(QStringLiteral("Label7"));
    move->setAlignment(Qt::AlignCenter);
    // Leaves a 2-pixel rim of the handle's raised frame visible on every side: 44 by 19 less the
    // rim is 40 by 15.
    move->setGeometry(2, 2, 40, 15);
    QFont italic = move->font();
    italic.setItalic(true);
    move->setFont(italic);
    // The label covers the handle except for its rim, so both are registered and a press on either
    // starts the drag.
    AddDragArea(handle);
    AddDragArea(move);
}

// Places the skin list and the preview side by side, both from y 20 to 160, with the check boxes
// in two columns underneath. The list is filled by RefreshSkinList, which needs it to exist
// already.
void OptionsForm::BuildVisualPage(QWidget* page) {
    AddLabel(page, QStringLiteral("Default skin file:"), 8, 4, 150);
    skinList_ = new QListWidget(page);
    skinList_->setObjectName(QStringLiteral("FileListBox1"));
    skinList_->setGeometry(8, 20, 150, 140);

    AddLabel(page, QStringLiteral("Skin file:"), 166, 4, 150);
    auto* scroll = new QScrollArea(page);
    scroll->setGeometry(166, 20, 255, 140);
    // Made without a parent because setWidget below gives it to the scroll area, which then owns
    // it. ShowPreview puts the picture in and resizes the label.
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("Image1"));
    preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll->setWidget(preview_);
    // The picture is shown at its own size; the scroll box pans over it.
    scroll->setWidgetResizable(false);

    randomizeSkins_ = AddCheck(page, QStringLiteral("Randomize skin selection"), 8, 166, 200);
    randomizeSkins_->setObjectName(QStringLiteral("CheckBox24"));
    // PickSkin and SaveAndClose both read this box directly when they run, so its state counts
    // from the moment it is clicked, before any save.
    loadSkinAtOnce_ = AddCheck(page, QStringLiteral("Init immediately"), 8, 184, 200);
    loadSkinAtOnce_->setObjectName(QStringLiteral("CheckBox37"));
    easyMove_ = AddCheck(page, QStringLiteral("Easy move"), 8, 202, 200);
    easyMove_->setObjectName(QStringLiteral("CheckBox10"));
    // The long caption may reach to x 268, just short of the right column at 270.
    acceleratedMove_ =
        AddCheck(page, QStringLiteral("Accelerated move, a must for hi-res users!"), 8, 220, 260);
    acceleratedMove_->setObjectName(QStringLiteral("CheckBox11"));
    viewSplash_ = AddCheck(page, QStringLiteral("View splash-screen"), 270, 166, 150);
    viewSplash_->setObjectName(QStringLiteral("CheckBox19"));
    snapToScreen_ = AddCheck(page, QStringLiteral("Snap to viewport"), 270, 184, 150);
    snapToScreen_->setObjectName(QStringLiteral("CheckBox22"));
    keepOnScreen_ = AddCheck(page, QStringLiteral("Out of viewport check"), 270, 202, 150);
    keepOnScreen_->setObjectName(QStringLiteral("CheckBox23"));

    minimizeGroup_ = NewGroup(this);
    AddRadio(page, minimizeGroup_, 1, QStringLiteral("Minimize to taskbar"), 270, 220, 150)
        ->setObjectName(QStringLiteral("RadioButton7"));
    // The two minimize buttons are hidden but stay in their group, so its ids 1 and 0 can still be
    // checked and read.
    minimizeGroup_->button(1)->hide();
    AddRadio(page, minimizeGroup_, 0, QStringLiteral("Minimize to systray"), 270, 238, 150)
        ->setObjectName(QStringLiteral("RadioButton8"));
    minimizeGroup_->button(0)->hide();

    // Where the minimize choices would stand: they are hidden.
    AddLabel(page, QStringLiteral("Window zoom (at the next start):"), 270, 220, 160);
    zoomCombo_ = new QComboBox(page);
    zoomCombo_->setObjectName(QStringLiteral("ZoomComboBox"));
    // The index is the stored value.
    zoomCombo_->addItems({QStringLiteral("Automatic"), QStringLiteral("1\u00d7"),
                          QStringLiteral("2\u00d7"), QStringLiteral("3\u00d7")});
    zoomCombo_->setGeometry(270, 236, 150, 20);
}

// Places three columns for what adding files reads, then the conditions a file must meet, then the
// switches for showing and updating. Positions are fixed, so a new row has to find room between
// the existing ones.
void OptionsForm::BuildFileEditPage(QWidget* page) {
    AddLabel(page, QStringLiteral(" When adding files,"), 8, 2, 200);
    AddLabel(page, QStringLiteral("read/detect"), 8, 18, 90);
    // This box governs "An Id3 tag" further down: a click that unchecks it also clears and
    // disables that requirement through UpdateRequireTag. The "Memo" box below does the same for
    // "A Memo".
    readTagsOnAdd_ = AddCheck(page, QStringLiteral("ID3 Tags"), 8, 34, 90);
    readTagsOnAdd_->setObjectName(QStringLiteral("CheckBox15"));
    detectMemoOnAdd_ = AddCheck(page, QStringLiteral("Memo"), 8, 50, 90);
    detectMemoOnAdd_->setObjectName(QStringLiteral("CheckBox25"));
    readLengthOnAdd_ = AddCheck(page, QStringLiteral("Length"), 8, 66, 90);
    readLengthOnAdd_->setObjectName(QStringLiteral("CheckBox18"));
    readBitrateOnAdd_ = AddCheck(page, QStringLiteral("Bitrate"), 8, 82, 90);
    readBitrateOnAdd_->setObjectName(QStringLiteral("CheckBox17"));
    // Hidden but still created, so the member points to a real check box that can be set and read
    // like the visible ones. The same holds for the other boxes hidden on this page.
    readBitrateOnAdd_->hide();
    const QString threadsHint = QStringLiteral(
        "How many files adding reads at once, so that a disk serves them side by side; the rows "
        "still come in the order of the folders.");
    // The caption gets the same hint as the number field, so the explanation appears over either.
    AddLabel(page, QStringLiteral("Files read at once:"), 104, 84, 110)->setToolTip(threadsHint);
    readThreadsSpin_ = new QSpinBox(page);
    readThreadsSpin_->setObjectName(QStringLiteral("ReadThreadsSpinBox"));
    readThreadsSpin_->setRange(0, 8);
    // Qt shows this text in place of the number when the field is at its minimum. At 0 the user
    // reads "automatic" while value() still returns 0; raising the lower limit would move the word
    // to another number.
    readThreadsSpin_->setSpecialValueText(QStringLiteral("automatic"));
    readThreadsSpin_->setGeometry(216, 82, 84, 19);
    readThreadsSpin_->setToolTip(threadsHint);

    AddLabel(page, QStringLiteral("if id3 tag fail, use"), 104, 18, 130);
    nameFromFileOnAdd_ =
        AddCheck(page, QStringLiteral("Filename extraction"), 104, 34, 150,
                 QStringLiteral("Works only on Artist_-_Songname (w8 4 next version)"));
    nameFromFileOnAdd_->setObjectName(QStringLiteral("CheckBox16"));
    skipDuplicates_ =
        AddCheck(page, QStringLiteral("Duplicate filenames"), 104, 50, 130,
                 QStringLiteral("I.e. if a file which is about to be added already resides in the "
                                "database, ignore it."));
    skipDuplicates_->setObjectName(QStringLiteral("CheckBox36"));
    skipDuplicates_->hide();
    preferId3v2_ =
        AddCheck(page, QStringLiteral("Prefer ID3v2 tags"), 104, 66, 150,
                 QStringLiteral("When a file has both, its ID3v2 texts come first and its ID3v1 "
                                "texts fill the fields ID3v2 leaves empty."));
    preferId3v2_->setObjectName(QStringLiteral("CheckBoxPreferID3v2"));

    AddLabel(page, QStringLiteral("auto read"), 262, 18, 90);
    autoReadPls_ = AddCheck(page, QStringLiteral("PLS"), 262, 34, 90);
    autoReadPls_->setObjectName(QStringLiteral("CheckBox12"));
    autoReadM3u_ = AddCheck(page, QStringLiteral("M3U"), 262, 50, 90);
    autoReadM3u_->setObjectName(QStringLiteral("CheckBox38"));
    autoReadQtb_ = AddCheck(page, QStringLiteral("QTB"), 262, 66, 90);
    autoReadQtb_->setObjectName(QStringLiteral("CheckBox40"));

    AddLabel(page, QStringLiteral("To be added, file must have"), 8, 102, 200);
    // UpdateRequireTag enables or disables this box on clicks on "ID3 Tags" above. A click handler
    // does not run when code sets a check mark, so code that fills the boxes has to bring the
    // enabled state in line itself.
    requireTag_ = AddCheck(page, QStringLiteral("An Id3 tag"), 8, 118, 130,
                           QStringLiteral("Must have check/read ID3 tags enabled to work!"));
    requireTag_->setObjectName(QStringLiteral("CheckBox4"));
    requireMemo_ = AddCheck(page, QStringLiteral("A Memo"), 8, 134, 130,
                            QStringLiteral("Must have check/read memo enabled to work!"));
    requireMemo_->setObjectName(QStringLiteral("CheckBox5"));
    require128Kbit_ = AddCheck(page, QStringLiteral("128 Kbit/s bitrate"), 8, 150, 130,
                               QStringLiteral("Must have check/read bitrate enabled to work!"));
    require128Kbit_->setObjectName(QStringLiteral("CheckBox14"));
    requireStereo_ = AddCheck(page, QStringLiteral("Stereo sound"), 8, 166, 130);
    requireStereo_->setObjectName(QStringLiteral("CheckBox13"));
    requireStereo_->hide();

    const QString sizeHint =
        QStringLiteral("Must have check/read length enabled to work! (-1 disables!)");
    AddLabel(page, QStringLiteral("It must be smaller than"), 140, 120, 130);
    // Starts at -1, the value that switches the limit off according to the hint. The field is
    // plain text, so a typing mistake is not stopped here; a CommandError raised when the controls
    // are taken is shown by SaveAndClose, and the dialog stays open.
    maxSizeEdit_ = AddEdit(page, QStringLiteral("-1"), 272, 118, 56, sizeHint);
    maxSizeEdit_->setObjectName(QStringLiteral("Edit5"));
    AddLabel(page, QStringLiteral("kilobytes"), 334, 120, 90);
    AddLabel(page, QStringLiteral("and larger than"), 140, 144, 130);
    minSizeEdit_ = AddEdit(page, QStringLiteral("-1"), 272, 142, 56, sizeHint);
    minSizeEdit_->setObjectName(QStringLiteral("Edit10"));
    AddLabel(page, QStringLiteral("kilobytes."), 334, 144, 90);

    // A click acts at once through ToggleFileInfo, which flips the setting and tells the main
    // window without waiting for Save.
    viewFileInfo_ = AddCheck(page, QStringLiteral("View File info (Size, name)"), 8, 186, 300);
    viewFileInfo_->setObjectName(QStringLiteral("CheckBox7"));
    autoUpdateTotals_ = AddCheck(
        page, QStringLiteral("Auto update totaltime, selectedtime and sel.count"), 8, 204, 330,
        QStringLiteral("This is here because calculating 10000 rows can be hard for the "
                       "CPU..."));
    autoUpdateTotals_->setObjectName(QStringLiteral("CheckBox2"));
    editorReadsTags_ =
        AddCheck(page, QStringLiteral("Auto read ID3 when ID3 editor active"), 8, 222, 330);
    editorReadsTags_->setObjectName(QStringLiteral("CheckBox8"));
    dragToDatabase_ =
        AddCheck(page, QStringLiteral("Drag and drop from filelist to database"), 8, 240, 330);
    dragToDatabase_->setObjectName(QStringLiteral("CheckBox1"));
    dragToDatabase_->hide();
}

// Places the length restriction in a draggable panel at the upper left, the double-click choice
// beside it, and the file-name options below. The two radio choices share the page as parent, so
// each needs its own group.
void OptionsForm::BuildEditPage(QWidget* page) {
    // The upper left panel doubles as a handle to drag the dialog by.
    auto* panel = new QFrame(page);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(4, 4, 236, 70);
    // The check box inside the panel is not registered, so pressing it toggles it and starts no
    // drag through the filter.
    AddDragArea(panel);
    // The panel is the parent, so the coordinates count from its corner: (4, 4) here is (8, 8) on
    // the page.
    restrictToId3v1_ =
        AddCheck(panel, QStringLiteral("Restrict edit lengths to ID3 standard 1"), 4, 4, 228,
                 QStringLiteral("[Ar=30], [Sn=30], [Al=30], [Yr=4], [Msc=30]"));
    restrictToId3v1_->setObjectName(QStringLiteral("CheckBox6"));
    // The labels lie on top of the panel and receive the mouse there, so they are registered too;
    // otherwise the panel's filter would not see a press on the text first.
    AddDragArea(AddLabel(panel, QStringLiteral("Note! Affects ONLY the edit boxes"), 20, 26, 188));
    AddDragArea(AddLabel(panel, QStringLiteral(" on the left side. Not the grid."), 20, 42, 188));

    autoLoadSaveDatabase_ = AddCheck(page, QStringLiteral("Auto-load+save current QTB file"), 8, 80,
                                     210, QStringLiteral("(on program startup and shutdown)"));
    autoLoadSaveDatabase_->setObjectName(QStringLiteral("CheckBox26"));
    const QString undoHint = QStringLiteral(
        "What the changes that Ctrl+Z can take back may hold; past it the oldest "
        "are forgotten (the newest always stays).");
    AddLabel(page, QStringLiteral("Memory for undo:"), 244, 82, 92)->setToolTip(undoHint);
    undoMemorySpin_ = new QSpinBox(page);
    undoMemorySpin_->setObjectName(QStringLiteral("UndoMemorySpinBox"));
    // The suffix is for show and value() returns the bare number. The range goes up to the largest
    // int, so code that turns it into bytes must widen it first: 2048 MB at 1024 × 1024 bytes each
    // is 2147483648, one more than a 32-bit int holds.
    undoMemorySpin_->setRange(0, std::numeric_limits<int>::max());
    undoMemorySpin_->setSuffix(QStringLiteral(" MB"));
    undoMemorySpin_->setGeometry(338, 80, 84, 19);
    undoMemorySpin_->setToolTip(undoHint);

    AddLabel(page, QStringLiteral("Effect of double-click in the filelist:"), 244, 4, 186);
    doubleClickGroup_ = NewGroup(this);
    AddRadio(page, doubleClickGroup_, 1, QStringLiteral("Play File"), 250, 20, 178)
        ->setObjectName(QStringLiteral("RadioButton1"));
    // A starting state, so that the group has a checked button before the settings are shown.
    // Checking it from code sends no click.
    doubleClickGroup_->button(1)->setChecked(true);
    AddRadio(page, doubleClickGroup_, 0, QStringLiteral("Add File to database"), 250, 36, 178)
        ->setObjectName(QStringLiteral("RadioButton2"));
    // Takes effect on the click: ApplyGridColors stores the setting and then repaints the grid, so
    // the change is seen while the dialog is still open.
    viewGridColors_ = AddCheck(page, QStringLiteral("View colors in grid"), 244, 60, 180);
    viewGridColors_->setObjectName(QStringLiteral("CheckBox41"));

    AddLabel(page, QStringLiteral("Filename beautifying options:"), 8, 104, 300);
    nameLengthGroup_ = NewGroup(this);
    // Id 1 stands for the 64 character limit and id 0 for the 255 character one. The id is a yes
    // or no for the short form, not a length.
    AddRadio(page, nameLengthGroup_, 1,
             QStringLiteral("Format filenames according to Joliet CD-standard"), 16, 120, 400,
             QStringLiteral("max 64 chars"))
        ->setObjectName(QStringLiteral("RadioButton16"));
    nameLengthGroup_->button(1)->setChecked(true);
    AddRadio(page, nameLengthGroup_, 0,
             QStringLiteral("Format filenames according to Romeo CD-standard"), 16, 136, 400,
             QStringLiteral("max 255 chars"))
        ->setObjectName(QStringLiteral("RadioButton17"));
    // Checking this box disables the excluded characters and the seven parts below through
    // UpdateFileNamePatternControls, as the fixed pattern leaves nothing for them to decide.
    standardFileNames_ =
        AddCheck(page, QStringLiteral("Use trackfold standard: \"Artist - Songname\""), 8, 156, 400,
                 QStringLiteral("Compatible with the \"Joliet\" filename standard (61+3)"));
    standardFileNames_->setObjectName(QStringLiteral("CheckBox9"));

    AddLabel(page, QStringLiteral("Exclude these chars:"), 8, 178, 118);
    excludeCharsEdit_ = AddEdit(
        page, QString(), 128, 176, 150,
        QStringLiteral("For example brackets and other special characters: [ ] ( ) { } ! ?"));
    excludeCharsEdit_->setObjectName(QStringLiteral("Edit1"));

    AddLabel(page, QStringLiteral("File-name parts:"), 8, 200, 200);
    // The empty last entry lets the user set a part back to no field without having to delete
    // text.
    const QStringList fields = {QStringLiteral("Artist"), QStringLiteral("Songname"),
                                QStringLiteral("Album"), QString()};
    // The pattern alternates a typed text and a field: text, field, text, field, text, field,
    // text.
    int x = 8;
    // Each text box advances x by 42 and each drop-down by 82, so the controls start at 8, 50,
    // 132, 174, 256, 298 and 380. The last one ends at 420, inside the form's width of 431; there
    // is no room for an eighth.
    for (std::size_t i = 0; i < partControls_.size(); ++i) {
        if (i % 2 == 0) {
            partControls_[i] = AddEdit(page, QString(), x, 216, 40);
            x += 42;
            continue;
        }
        auto* combo = new QComboBox(page);
        // The user may type a text that is not in the list. With NoInsert, such a text stays in
        // the edit field and does not become a new entry.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(fields);
        // Adding items to an empty drop-down makes Qt select the first one, which would show
        // "Artist" in every part. Clearing both the index and the text leaves the part empty.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        combo->setGeometry(x, 216, 80, 20);
        // The array holds plain widgets of two kinds, told apart by place: even places are
        // QLineEdit and odd ones are QComboBox. Code that reads or fills a part has to cast by
        // that rule.
        partControls_[i] = combo;
        x += 82;
    }
    partControls_[0]->setObjectName(QStringLiteral("Edit6"));
    partControls_[1]->setObjectName(QStringLiteral("ComboBox1"));
    partControls_[2]->setObjectName(QStringLiteral("Edit7"));
    partControls_[3]->setObjectName(QStringLiteral("ComboBox2"));
    partControls_[4]->setObjectName(QStringLiteral("Edit8"));
    partControls_[5]->setObjectName(QStringLiteral("ComboBox3"));
    partControls_[6]->setObjectName(QStringLiteral("Edit9"));
}

// Places the choice of player at the top, then the internal player's options on the left and the
// desktop player's and media controls' boxes on the right. Both columns end at y 256: 100 + 156 on
// the left and 220 + 36 on the right.
void OptionsForm::BuildPlayingPage(QWidget* page) {
    // The ids 1 to 4 go straight to ChoosePlayer, which stores them as the chosen player and
    // ignores any other number. Renumbering the buttons would change the meaning of saved
    // settings.
    playerGroup_ = NewGroup(this);
    AddRadio(page, playerGroup_, 1, QStringLiteral("Internal player"), 8, 4, 415)
        ->setObjectName(QStringLiteral("RadioButton3"));
    playerGroup_->button(1)->setChecked(true);
    AddRadio(
        page, playerGroup_, 2,
        QStringLiteral(
            "A desktop player over D-Bus. Multiple file support. (The player must be running)"),
        8, 20, 415)
        ->setObjectName(QStringLiteral("RadioButton4"));
    AddRadio(page, playerGroup_, 3,
             QStringLiteral("The desktop's default program. Only single file."), 8, 36, 415)
        ->setObjectName(QStringLiteral("RadioButton5"));
    AddRadio(page, playerGroup_, 4,
             QStringLiteral("User defined player. Only single file. Details below:"), 8, 52, 415)
        ->setObjectName(QStringLiteral("RadioButton6"));

    // The path takes one row, so that the player groups below have room for the queue's choices.
    AddLabel(page, QStringLiteral("Path to user defined player:"), 24, 74, 140);
    playerPathEdit_ = AddEdit(page, QString(), 166, 72, 158);
    playerPathEdit_->setObjectName(QStringLiteral("Edit4"));
    // The path and its Browse button start disabled to agree with the internal player being
    // checked above. EnablePlayerPath switches the two together, and ChoosePlayer turns them on
    // for id 4.
    playerPathEdit_->setEnabled(false);
    browseButton_ = new QPushButton(QStringLiteral("Browse..."), page);
    browseButton_->setObjectName(QStringLiteral("Button3"));
    browseButton_->setGeometry(330, 71, 75, 21);
    browseButton_->setEnabled(false);

    auto* internal = new QGroupBox(QStringLiteral("Internal player options:"), page);
    internal->setGeometry(8, 100, 204, 156);
    AddLabel(internal, QStringLiteral(" Wave device id(0=default):"), 6, 20, 140);
    // Another plain text field for a number, with 0 as its first content; nothing here limits what
    // is typed.
    waveDeviceEdit_ = AddEdit(internal, QStringLiteral("0"), 148, 18, 48);
    waveDeviceEdit_->setObjectName(QStringLiteral("Edit2"));
    AddLabel(internal, QStringLiteral("Decoding thread priority:"), 6, 44, 190);
    priorityCombo_ = new QComboBox(internal);
    priorityCombo_->setObjectName(QStringLiteral("ComboBox4"));
    priorityCombo_->setEditable(true);
    // Typed text picks an item or nothing; it never becomes an item of its own.
    priorityCombo_->setInsertPolicy(QComboBox::NoInsert);
    // These captions must stay equal to kPriorityNames in text: ApplyPlayerPriority compares the
    // shown text with that table and uses the place found there. "Below normal", the third name,
    // gives 2, and a caption missing from the table would set nothing.
    priorityCombo_->addItems({QStringLiteral("Idle"), QStringLiteral("Lowest"),
                              QStringLiteral("Below normal"), QStringLiteral("Normal"),
                              QStringLiteral("Above normal"), QStringLiteral("High"),
                              QStringLiteral("Realtime")});
    // On an editable drop-down this changes the shown text but not the current index, which stays
    // on the first item. Reading currentIndex() here would therefore give 0 and not 3, so the text
    // is the one to go by.
    priorityCombo_->setCurrentText(QStringLiteral("Normal"));
    priorityCombo_->setGeometry(6, 60, 190, 20);
    volumeControl_ = AddCheck(internal, QStringLiteral("Enable volume control "), 6, 84, 190);
    volumeControl_->setObjectName(QStringLiteral("CheckBox3"));
    // Hidden, which frees its place: "Play the next song" below stands at the same spot, and a
    // hidden box takes no clicks.
    volumeControl_->hide();
    wavFileOutput_ = AddCheck(internal, QStringLiteral("WAV file output"), 6, 100, 190);
    wavFileOutput_->setObjectName(QStringLiteral("CheckBox20"));
    wavFileOutput_->setEnabled(false);
    wavFileOutput_->hide();

    // Shares its row with Shuffle: this box ends at x 118 and Shuffle runs from 124 to 196 in a
    // group box 204 wide.
    playOn_ = AddCheck(internal, QStringLiteral("Play the next song"), 6, 84, 112,
                       QStringLiteral("At a song's end the next one of the queue starts"));
    playOn_->setObjectName(QStringLiteral("PlayOnCheckBox"));
    shuffle_ = AddCheck(internal, QStringLiteral("Shuffle"), 124, 84, 72,
                        QStringLiteral("Plays the queue in a random order"));
    shuffle_->setObjectName(QStringLiteral("ShuffleCheckBox"));
    // The first string of each pair is shown and the second is stored, so "All songs" is kept as
    // "Playlist". The loudness list below has its own words in lower case, and its "off" is not
    // the same word as "None" here.
    repeatCombo_ =
        AddWordChoice(internal, QStringLiteral("Repeat:"), 6, 104,
                      {{"Off", "None"}, {"This song", "Track"}, {"All songs", "Playlist"}});
    repeatCombo_->setObjectName(QStringLiteral("RepeatComboBox"));
    loudnessCombo_ =
        AddWordChoice(internal, QStringLiteral("Even out loudness:"), 6, 128,
                      {{"Off", "off"}, {"Song by song", "track"}, {"By album", "album"}});
    loudnessCombo_->setObjectName(QStringLiteral("LoudnessComboBox"));
    loudnessCombo_->setToolTip(
        QStringLiteral("By the ReplayGain values in the songs' tags, before the volume"));

    auto* winamp = new QGroupBox(QStringLiteral(" Desktop player options:"), page);
    winamp->setGeometry(218, 100, 204, 118);
    clearPlaylistFirst_ =
        AddCheck(winamp, QStringLiteral("Clear playlist before sending songs"), 6, 20, 194);
    clearPlaylistFirst_->setObjectName(QStringLiteral("CheckBox21"));
    // A click runs the killPlayer callback at once, whether or not the dialog is saved afterwards;
    // without that callback it does nothing.
    stopPlayerButton_ = new QPushButton(QStringLiteral("Stop the player"), winamp);
    stopPlayerButton_->setObjectName(QStringLiteral("Button1"));
    stopPlayerButton_->setGeometry(6, 48, 190, 23);
    // Which desktop player the link drives when no player with the remote interface runs.
    AddLabel(winamp, QStringLiteral("MPRIS player (empty: any):"), 6, 76, 190);
    mprisPlayerEdit_ =
        AddEdit(winamp, QString(), 6, 92, 190,
                QStringLiteral("Bus name, such as vlc or org.mpris.MediaPlayer2.vlc"));
    mprisPlayerEdit_->setObjectName(QStringLiteral("MprisPlayerEdit"));

    // Media keys, the sound applet and other clients drive the internal player over the bus.
    auto* mediaControls = new QGroupBox(QStringLiteral(" Desktop media controls:"), page);
    // Just tall enough for one row: the check box starts at 16 and ends at 33 of 36 pixels. A
    // second option would need space from the box above.
    mediaControls->setGeometry(218, 220, 204, 36);
    addOnOpen_ =
        AddCheck(mediaControls, QStringLiteral("Songs they open join the catalogue"), 6, 16, 194,
                 QStringLiteral("A song another program asks Trackfold to play is added "
                                "to the catalogue too"));
    addOnOpen_->setObjectName(QStringLiteral("AddOnOpenCheckBox"));
}

// Places the fields to export on the left, the rows to export on the right, and a nested notebook
// with the options of each format below.
void OptionsForm::BuildExportPage(QWidget* page) {
    AddLabel(page, QStringLiteral("Include these fields when exporting database:"), 8, 2, 240);
    // The order here gives each place in exportFields_ its meaning, so a caption cannot be moved
    // without also changing the code that reads that place. There must be one caption for each of
    // the ten boxes.
    const char* const captions[] = {"Artist",    "Songname",     "Album",      "Music style",
                                    "Comment",   "Release year", "Drive name", "Physical drive",
                                    "File path", "Length"};
    // Fills two columns of five from top to bottom. Place 7, "Physical drive", gets column 7 / 5 =
    // 1 and row 7 % 5 = 2, which puts it at x 120 and y 50.
    for (std::size_t i = 0; i < exportFields_.size(); ++i) {
        const int column = static_cast<int>(i / 5);
        const int row = static_cast<int>(i % 5);
        exportFields_[i] =
            AddCheck(page, QString::fromLatin1(captions[i]), 8 + column * 112, 18 + row * 16, 110);
    }
    // The object names do not rise with the places: "Drive name" at place 6 is CheckBox29, between
    // the names at places 1 and 2. They are therefore set one by one and cannot be worked out from
    // the index.
    exportFields_[0]->setObjectName(QStringLiteral("CheckBox27"));
    exportFields_[1]->setObjectName(QStringLiteral("CheckBox28"));
    exportFields_[2]->setObjectName(QStringLiteral("CheckBox30"));
    exportFields_[3]->setObjectName(QStringLiteral("CheckBox31"));
    exportFields_[4]->setObjectName(QStringLiteral("CheckBox32"));
    exportFields_[5]->setObjectName(QStringLiteral("CheckBox35"));
    exportFields_[6]->setObjectName(QStringLiteral("CheckBox29"));
    exportFields_[7]->setObjectName(QStringLiteral("CheckBox33"));
    exportFields_[8]->setObjectName(QStringLiteral("CheckBox34"));
    exportFields_[9]->setObjectName(QStringLiteral("CheckBox39"));

    AddLabel(page, QStringLiteral("Export which rows..."), 250, 2, 170);
    // The ids 1 to 3 tell the row choices apart, with the whole database checked at first so that
    // the group has a choice from the start.
    exportRowsGroup_ = NewGroup(this);
    AddRadio(page, exportRowsGroup_, 1, QStringLiteral("Whole database"), 258, 18, 160)
        ->setObjectName(QStringLiteral("RadioButton9"));
    exportRowsGroup_->button(1)->setChecked(true);
    AddRadio(page, exportRowsGroup_, 2, QStringLiteral("Selected only"), 258, 34, 160)
        ->setObjectName(QStringLiteral("RadioButton10"));
    AddRadio(page, exportRowsGroup_, 3, QStringLiteral("All but the selected"), 258, 50, 160)
        ->setObjectName(QStringLiteral("RadioButton11"));

    AddLabel(page, QStringLiteral("Format specific options (affects playlist save/load):"), 8, 102,
             400);
    // A notebook inside the page. Its pages are made without a parent, like the outer ones, and
    // pass to it in addTab.
    auto* formats = new QTabWidget(page);
    formats->setGeometry(4, 118, 419, 120);

    auto* ascii = new QWidget;
    formats->addTab(ascii, QStringLiteral("ASCII / ANSI"));
    // Plain text for the user: the widths in it are typed here and not taken from the export code,
    // so the two have to be kept in step by hand.
    const char* const notes[] = {
        "Due to row lengths and straight column margins, the fields will be cut to the same",
        "lengths as the ID3v1 standard specifies.",
        "Note! Texts are written as stored: UTF-8 or Windows-1252.",
        "Artist:30  Songname:30  Album:30  Drivename:8  Year:4   Style:18  Comment:30",
        "Physical Drive:3  File path:[Boundless]",
    };
    // The bound is the number of lines in notes and must be changed together with them. The lines
    // stand 16 pixels apart, from y 4 to y 68.
    for (int i = 0; i < 5; ++i) AddLabel(ascii, QString::fromLatin1(notes[i]), 4, 4 + i * 16, 410);

    auto* m3u = new QWidget;
    formats->addTab(m3u, QStringLiteral("M3U"));
    auto* reference = new QGroupBox(QStringLiteral("Path reference"), m3u);
    reference->setGeometry(2, 0, 410, 38);
    // Unlike the row choice above, no button is checked here, so checkedId() gives -1 until the
    // settings are shown or the user clicks. The same goes for the other M3U group below.
    pathGroup_ = NewGroup(this);
    // The group box is the parent, so positions count from its corner. This button ends at x 306
    // and its neighbour runs from 310 to 406, inside the box's width of 410.
    AddRadio(reference, pathGroup_, 1,
             QStringLiteral("Relative paths (Related to the position of the M3U file"), 6, 16, 300)
        ->setObjectName(QStringLiteral("RadioButton12"));
    AddRadio(reference, pathGroup_, 0, QStringLiteral("Absolute paths"), 310, 16, 96)
        ->setObjectName(QStringLiteral("RadioButton13"));
    auto* otherDrive =
        new QGroupBox(QStringLiteral("If a file to be written in the M3U file doesn't share drive "
                                     "with the M3U file itself,"),
                      m3u);
    otherDrive->setGeometry(2, 38, 410, 52);
    // A separate group keeps this choice independent of the path reference above. Id 1 leaves out
    // a file on another drive, and id 0 writes it with an absolute path even when relative paths
    // are chosen.
    excludeGroup_ = NewGroup(this);
    AddRadio(otherDrive, excludeGroup_, 1, QStringLiteral("then exclude it from the M3U file"), 6,
             16, 398)
        ->setObjectName(QStringLiteral("RadioButton14"));
    AddRadio(otherDrive, excludeGroup_, 0,
             QStringLiteral("write it in the M3U file but use an absolute path"), 6, 32, 398)
        ->setObjectName(QStringLiteral("RadioButton15"));
}

}  // namespace trackfold
