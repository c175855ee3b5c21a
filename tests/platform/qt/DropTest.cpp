// Drops: file lists and other data in the toolkit's terms, and which boxes take them.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "DropConversion.h"
#include "QtPictureBox.h"
#include "QtTestSupport.h"

namespace {

using namespace platform;
using qt_test::QtToolkitTest;

// Checks drops at two levels: first the conversion of Qt's MIME data into DropData, from a table
// of these cases, then whole drag events sent to picture boxes on a form. The conversion keeps
// local files in their order and leaves out the rest, with hasFiles telling whether there were
// any. At the second level a box takes drags only if its design says so, and its handler gets the
// converted data.
struct MimeCase {
    const char* what;
    QList<QUrl> urls;
    QString text;
    DropData expected;
};

using DropDataFromMime = qt_test::QtApplicationTest;

TEST_F(DropDataFromMime, LocalFilesInOrderAndNothingElse)
{
    // Paths are expected as decoded bytes, not as URL text: %0A in an address is a real line break
    // in the path, and bytes that are not UTF-8 come through unchanged. A web address beside a
    // file is dropped, leaving one path; alone it leaves none, and hasFiles is false.
    const MimeCase cases[] = {
        {"two files",
         {QUrl::fromLocalFile("/home/user/デスクトップ/xterm.desktop"), QUrl::fromLocalFile("/usr/bin/xclock")},
         {},
         {true, {"/home/user/デスクトップ/xterm.desktop", "/usr/bin/xclock"}}},
        {"a file with a space", {QUrl::fromLocalFile("/home/user/a b.lnk")}, {}, {true, {"/home/user/a b.lnk"}}},
        {"text only", {}, "just text", {false, {}}},
        {"a web address only", {QUrl("https://example.org/x")}, {}, {false, {}}},
        {"a web address and a file", {QUrl("https://example.org/x"), QUrl::fromLocalFile("/usr/bin/xeyes")}, {}, {true, {"/usr/bin/xeyes"}}},
        // Names as the file system has them, which the list cannot hold.
        {"a name with a line break", {QUrl::fromEncoded("file:///tmp/new%0Aline")}, {}, {true, {"/tmp/new\nline"}}},
        {"a name that is not UTF-8", {QUrl::fromEncoded("file:///tmp/a%FF%83%5Cb")}, {}, {true, {"/tmp/a\xFF\x83\\b"}}},
        {"a percent sign in a name", {QUrl::fromLocalFile("/tmp/100%.sh")}, {}, {true, {"/tmp/100%.sh"}}},
    };
    for (const MimeCase& c : cases) {
        QMimeData mime;
        // Set only when present, so that the text case carries no URL list, not even an empty one.
        if (!c.urls.isEmpty()) {
            mime.setUrls(c.urls);
        }
        if (!c.text.isEmpty()) {
            mime.setText(c.text);
        }
        const DropData data = qt::DropDataFromMime(mime);
        EXPECT_EQ(data.hasFiles, c.expected.hasFiles) << c.what;
        // Compares whole lists, so the order and the number of files count too.
        EXPECT_EQ(data.files, c.expected.files) << c.what;
    }
}

TEST_F(QtToolkitTest, OnlyBoxesDesignedForDropsTakeThemAndTheHandlerGetsTheFiles)
{
    auto form = toolkit->CreateForm({"Form1", 227, 205});
    PictureBoxDesign accepting{{0, 0, 144, 192}};
    accepting.acceptsDrops = true;
    auto balloon = form->AddPictureBox(accepting);
    // This design leaves acceptsDrops at its default, which must mean no.
    auto plain = form->AddPictureBox({{150, 0, 50, 50}});
    std::vector<DropData> drops;
    balloon->OnDrop([&](const DropData& d) { drops.push_back(d); });

    QWidget& target = *dynamic_cast<qt::QtPictureBox&>(*balloon).NativeWidget();
    EXPECT_TRUE(target.acceptDrops());
    EXPECT_FALSE(dynamic_cast<qt::QtPictureBox&>(*plain).NativeWidget()->acceptDrops());

    // A drag enters (and is taken or not) before it is dropped.
    auto drop = [](QWidget& on, QMimeData& mime) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        // sendEvent returns after the widget has handled the event, so its decision can be read
        // from enter right away.
        QApplication::sendEvent(&on, &enter);
        // A refused drag gets no drop event, as on a real desktop; false tells the test so.
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&on, &dropped);
        return true;
    };
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/usr/share/applications/xterm.desktop")});
    QMimeData text;
    text.setText("xterm");
    EXPECT_TRUE(drop(target, files));
    // Text is taken as well: the box accepts the drag, and the handler learns from hasFiles that
    // it brought no files.
    EXPECT_TRUE(drop(target, text));
    EXPECT_FALSE(drop(*dynamic_cast<qt::QtPictureBox&>(*plain).NativeWidget(), files));

    // Three drags, two drops: the one over the plain box did not reach this handler.
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_TRUE(drops[0].hasFiles);
    EXPECT_EQ(drops[0].files, (std::vector<std::string>{"/usr/share/applications/xterm.desktop"}));
    EXPECT_FALSE(drops[1].hasFiles);
}

}  // namespace
