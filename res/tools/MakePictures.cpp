// Draws the program's pictures into res/: the header banner, the three link
// icons, the About window's logo and its two 32-pixel icons, and the
// application icon, each at 1x and, where the window shows
// them, at 2x (the @2x files that Qt picks on dense screens).
// Run: build/quillon-make-pictures <res folder>   (offscreen platform is fine)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>

namespace {

const QColor kGreen(109, 148, 77);
const QColor kDarkGreen(72, 104, 48);

using Draw = std::function<void(QPainter&, QSizeF)>;

bool Save(const QString& folder, const QString& name, QSize size, qreal scale, const Draw& draw)
{
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        draw(painter, QSizeF(size));
    }
    const QString file =
        QDir(folder).filePath(scale == 1 ? name + QStringLiteral(".png") : name + QStringLiteral("@2x.png"));
    if (!image.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    return true;
}

// A feather quill, drawn in a 32 x 40 box.
QPainterPath Quill()
{
    QPainterPath vane;
    vane.moveTo(27, 2);
    vane.cubicTo(14, 6, 6, 18, 7, 33);
    vane.cubicTo(13, 29, 22, 22, 27, 2);
    return vane;
}

void DrawQuill(QPainter& p, QColor vane, QColor shaft)
{
    p.setPen(Qt::NoPen);
    p.setBrush(vane);
    p.drawPath(Quill());
    QPen pen(shaft, 1.6, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(25, 5), QPointF(5, 38));
}

void DrawBanner(QPainter& p, QSizeF size)
{
    // Darker green on the left, fading into the panel's own green at the
    // right edge, so the banner has no visible border on wide windows.
    QLinearGradient ground(0, 0, size.width(), 0);
    ground.setColorAt(0, kDarkGreen);
    ground.setColorAt(0.55, QColor(92, 128, 64));
    ground.setColorAt(1, kGreen);
    p.fillRect(QRectF(QPointF(0, 0), size), ground);

    // A faint network of a few nodes in the right half, fading to the right.
    QRandomGenerator random(11);
    QList<QPointF> nodes;
    for (int i = 0; i < 14; ++i)
        nodes.append(QPointF(330 + random.bounded(280.0), 8 + random.bounded(58.0)));
    const auto fade = [](QPointF point) { return qBound(0.0, 1 - (point.x() - 330) / 320, 1.0); };
    for (int i = 0; i < nodes.size(); ++i) {
        for (int j = i + 1; j < nodes.size(); ++j) {
            const QPointF d = nodes[i] - nodes[j];
            if (d.x() * d.x() + d.y() * d.y() > 70 * 70)
                continue;
            p.setPen(QPen(QColor(255, 255, 255, int(30 * fade(nodes[i]))), 1));
            p.drawLine(nodes[i], nodes[j]);
        }
    }
    p.setPen(Qt::NoPen);
    for (const QPointF& node : nodes) {
        p.setBrush(QColor(255, 255, 255, int(55 * fade(node))));
        p.drawEllipse(node, 2.0, 2.0);
    }

    // The quill beside the title.
    p.save();
    p.translate(8, 12);
    p.scale(0.95, 0.95);
    DrawQuill(p, QColor(255, 255, 255, 235), QColor(255, 255, 255));
    p.restore();
    // Four dots under the quill's tip: an address being written.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(12 + 7 * i, 57), 1.6, 1.6);
}

// A rounded tile for a link icon, 31 x 33 with a little room for the shadow.
void DrawTile(QPainter& p, QColor top, QColor bottom)
{
    const QRectF tile(1.5, 2.5, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 50));
    p.drawRoundedRect(tile.translated(0, 1.5), 6, 6);
    QLinearGradient fill(0, tile.top(), 0, tile.bottom());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setBrush(fill);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawRoundedRect(tile, 6, 6);
}

void DrawHomepage(QPainter& p, QSizeF)
{
    DrawTile(p, QColor(255, 255, 255), QColor(226, 234, 219));
    // A house.
    QPainterPath roof;
    roof.moveTo(15.5, 8);
    roof.lineTo(25, 16.5);
    roof.lineTo(6, 16.5);
    roof.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkGreen);
    p.drawPath(roof);
    p.drawRect(QRectF(9, 16, 13, 9.5));
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(14, 19.5, 3.5, 6));
}

void DrawFacebook(QPainter& p, QSizeF)
{
    DrawTile(p, QColor(76, 110, 180), QColor(52, 82, 148));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(22);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(5, 5, 24, 27), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("f"));
}

void DrawTwitter(QPainter& p, QSizeF)
{
    DrawTile(p, QColor(93, 185, 240), QColor(48, 150, 214));
    // A small bird: body, wing, head and beak.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    QPainterPath bird;
    bird.moveTo(7, 20);
    bird.cubicTo(10, 26, 19, 26, 22, 18);
    bird.cubicTo(23, 15, 23, 13, 22.5, 12);
    bird.lineTo(25.5, 10.5);
    bird.lineTo(22, 10.2);
    bird.cubicTo(20, 7.5, 16, 8.5, 16, 12.5);
    bird.cubicTo(12.5, 12.5, 10, 11, 8, 9);
    bird.cubicTo(7.5, 12, 9, 14, 10.5, 15);
    bird.cubicTo(9, 15.5, 8, 15, 8, 15);
    bird.cubicTo(8.5, 17.5, 10.5, 18.5, 12, 19);
    bird.cubicTo(10.5, 20, 9, 20.3, 7, 20);
    p.drawPath(bird);
    p.setBrush(QColor(48, 150, 214));
    p.drawEllipse(QPointF(19.3, 11.6), 0.9, 0.9);
}

// The maker's logo for the About window's white strip: the quill and the name.
void DrawLogo(QPainter& p, QSizeF size)
{
    p.save();
    p.translate(1, 0.5);
    p.scale(0.75, 0.75);
    DrawQuill(p, kGreen, kDarkGreen);
    p.restore();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(21);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    p.setFont(font);
    p.setPen(kDarkGreen);
    p.drawText(QRectF(29, 0, size.width() - 29, size.height() - 3), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Lumbrake"));
}

// The link tiles again in a 32 x 32 box, for the About window.
void DrawFacebookLike(QPainter& p, QSizeF size)
{
    p.translate(0.5, -1);
    DrawFacebook(p, size);
}

void DrawTweet(QPainter& p, QSizeF size)
{
    p.translate(0.5, -1);
    DrawTwitter(p, size);
}

void DrawAppIcon(QPainter& p, QSizeF size)
{
    const qreal s = size.width() / 64.0;
    p.scale(s, s);
    QLinearGradient fill(0, 0, 0, 64);
    fill.setColorAt(0, QColor(128, 170, 92));
    fill.setColorAt(1, kDarkGreen);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 13, 13);
    p.save();
    p.translate(14, 6);
    p.scale(1.2, 1.2);
    DrawQuill(p, QColor(255, 255, 255, 240), Qt::white);
    p.restore();
    p.setBrush(Qt::white);
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(17 + 10 * i, 55), 2.6, 2.6);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    bool ok = true;
    for (qreal scale : {1.0, 2.0}) {
        ok = Save(folder, QStringLiteral("banner"), QSize(627, 105), scale, DrawBanner) && ok;
        ok = Save(folder, QStringLiteral("homepage"), QSize(31, 33), scale, DrawHomepage) && ok;
        ok = Save(folder, QStringLiteral("facebook"), QSize(31, 33), scale, DrawFacebook) && ok;
        ok = Save(folder, QStringLiteral("twitter"), QSize(31, 33), scale, DrawTwitter) && ok;
        ok = Save(folder, QStringLiteral("logo"), QSize(154, 31), scale, DrawLogo) && ok;
        ok = Save(folder, QStringLiteral("facebook-like"), QSize(32, 32), scale, DrawFacebookLike) && ok;
        ok = Save(folder, QStringLiteral("tweet"), QSize(32, 32), scale, DrawTweet) && ok;
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        ok = Save(folder, QStringLiteral("icon-%1").arg(size), QSize(size, size), 1, DrawAppIcon) && ok;
    return ok ? 0 : 1;
}
