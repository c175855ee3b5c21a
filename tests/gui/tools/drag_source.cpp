// A window for the GUI tests that starts a drag and drop when it is pressed:
// the data is a list of files, a list of any URLs, or plain text. Driven by a
// real mouse press, pointer moves and release, it makes the X server carry a
// real XDND exchange to whatever window the pointer is released over. Writes
// one line each to the output file, flushed at once:
//
//   ready                    painted for the first time, ready to be pressed
//   over ACTION              the window under the pointer answered the drag
//                            position with another action: copy, move, link,
//                            or ignore (refused, or no drop target there)
//   dropped ACTION           the drag ended: copy, move, link or ignore (refused
//                            or released over no drop target)
//
//   drag_source OUTPUT_FILE X Y W H files PATH...
//   drag_source OUTPUT_FILE X Y W H urls URL...
//   drag_source OUTPUT_FILE X Y W H text TEXT
//
// The window is placed exactly there, past the window manager, in a dark
// orange the mascot's pictures do not use. Runs until it is killed; the drop
// target reads the data from this program after the drag has ended here, so
// it must run on until the target has handled the drop.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

// What the drag carries.
struct Payload {
    enum class Kind { Files, Urls, Text } kind = Kind::Files;
    QStringList values;
};

QMimeData* MakeMimeData(const Payload& payload)
{
    auto* mime = new QMimeData;
    if (payload.kind == Payload::Kind::Text) {
        mime->setText(payload.values.join(' '));
        return mime;
    }
    QList<QUrl> urls;
    for (const QString& value : payload.values) {
        urls.append(payload.kind == Payload::Kind::Files ? QUrl::fromLocalFile(value) : QUrl(value));
    }
    mime->setUrls(urls);
    return mime;
}

const char* ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    default: return "ignore";
    }
}

class DragSource final : public QWidget {
public:
    DragSource(QFile& out, Payload payload) : out_(out), payload_(std::move(payload))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setWindowTitle("drag-source");
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0xB0, 0x60, 0x10));
        setPalette(colours);
    }

    void Report(const char* line)
    {
        out_.write(line);
        out_.write("\n");
        out_.flush();
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (!painted_) {
            painted_ = true;
            Report("ready");
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton) {
            return;
        }
        // Allocated with new: a drag on the stack delivers the drop without its URLs.
        auto* drag = new QDrag(this);
        drag->setMimeData(MakeMimeData(payload_));
        QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            Report((QByteArray("over ") + ActionName(action)).constData());
        });
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const QByteArray line = QByteArray("dropped ") + ActionName(action);
        Report(line.constData());
    }

private:
    QFile& out_;
    Payload payload_;
    bool painted_ = false;
};

int Usage()
{
    std::fprintf(stderr, "usage: drag_source OUTPUT_FILE X Y W H files|urls|text VALUE...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 8) return Usage();
    Payload payload;
    const QString kind = args[6];
    if (kind == "files") {
        payload.kind = Payload::Kind::Files;
    } else if (kind == "urls") {
        payload.kind = Payload::Kind::Urls;
    } else if (kind == "text") {
        payload.kind = Payload::Kind::Text;
    } else {
        return Usage();
    }
    payload.values = args.mid(7);

    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "drag_source: cannot write %s\n", qPrintable(args[1]));
        return 2;
    }
    DragSource window(out, payload);
    window.setGeometry(args[2].toInt(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    window.show();
    return QApplication::exec();
}
