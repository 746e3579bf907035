#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <array>
#include <memory>

#include "osd/OsdBlock.h"
#include "wire/BlockSink.h"

namespace nimbrel {

struct PaintSurfaces;

// Rebuilds the receiver's screen from block records. Promises to the receive
// pass (as its BlockSink): storing a record only keeps it and marks it; all
// painting happens once, at the end of the pass, frame blocks onto the
// background image (Image2) first and then OSD blocks onto the visible image
// (Image1), transparent OSD pixels showing the background. Promises to the
// screen canvas: Image1 is always a whole 720 x 576 picture, and `painted`
// names every rectangle of it that changed, at most once per pass. No record,
// however malformed, writes outside the images. Widget-free.
class OsdDecoder : public QObject, public BlockSink {
    Q_OBJECT

public:
    explicit OsdDecoder(QObject* parent = nullptr);
    ~OsdDecoder() override;

    // BlockSink. Starts a pass: the pass has marked no block dirty yet.
    void beginPass() override;
    void storeOsdBlock(const BlockRecord& record) override;
    void storeFrameBlock(const BlockRecord& record) override;
    // Ends a pass: the dirty frame blocks are painted, then the dirty OSD
    // blocks over them, and `painted` reports the change.
    void endPass() override;

    // Paints one block record onto `target` (Image1 or Image2). A transparent
    // whole block or rest-of-row piece is copied from Image2 into Image1
    // whatever the target; a transparent single pixel copies Image2's pixel
    // into the target. Pixels past the 256th fall into the rows below and are
    // clipped at the image's bottom.
    void PaintBlock(const OsdBlockRecord& record, QImage& target);

    // Paints every dirty frame block onto Image2 and clears its mark.
    void PaintDirtyFrameBlocks();
    // Paints every dirty OSD block from FirstDirtyBlock on onto Image1, clears
    // its mark, then emits `painted` once with everything changed since the
    // last emission (frame layer included).
    void PaintDirtyBlocks();
    // Marks every OSD block dirty and paints them all.
    void RedrawAll();
    // The background becomes plain BGColor again and no captured frame is
    // shown any more. Image1 is not touched.
    void ClearBackground();

    OsdBlockStore& OsdBlocks() { return stores_->osd; }
    const OsdBlockStore& OsdBlocks() const { return stores_->osd; }
    OsdBlockStore& FrameBlocks() { return stores_->frame; }
    const OsdBlockStore& FrameBlocks() const { return stores_->frame; }

    // The visible image (what the window shows and a screenshot saves) and
    // the background image; both 720 x 576, Format_RGB32.
    QImage& Image1() { return image1_; }
    const QImage& Image1() const { return image1_; }
    QImage& Image2() { return image2_; }
    const QImage& Image2() const { return image2_; }

    // Lowest OSD block number marked dirty in this pass; 1620 = none.
    qint32 FirstDirtyBlock = kBlockCount;
    // Background colour, 0x00BBGGRR as kept in the settings.
    quint32 BGColor = 0;
    // Image2 holds at least one captured-frame block since it was last cleared.
    bool FrameCaptured = false;

signals:
    // What changed on Image1 since the last emission: `changed` is the union,
    // `parts` the changed rectangle of each row of blocks, so that two small
    // changes far apart do not make everything between them count as
    // changed. Emitted once per pass or RedrawAll, and not at all when
    // nothing changed.
    void painted(const QRect& changed, const QRegion& parts);

private:
    struct Stores {
        OsdBlockStore osd{};
        OsdBlockStore frame{};
    };

    // The rows and columns painted since the last emission in one row of
    // blocks, kept as plain numbers: it grows with every block painted.
    struct Extent {
        int left = kOsdWidth, top = kOsdHeight, right = -1, bottom = -1;
        void add(int x0, int y0, int x1, int y1) {
            left = std::min(left, x0);
            top = std::min(top, y0);
            right = std::max(right, x1);
            bottom = std::max(bottom, y1);
        }
        bool empty() const { return right < left || bottom < top; }
        QRect rect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
    };

    PaintSurfaces surfacesFor(QImage& target);
    void paintInto(const OsdBlockRecord& record, const PaintSurfaces& surfaces);
    // Paints the dirty records of `store` from `first` on onto `target`.
    void paintDirty(OsdBlockStore& store, int first, QImage& target);

    // 3.3 MB of block records: on the heap, so a decoder may live anywhere.
    std::unique_ptr<Stores> stores_;
    QImage image1_;
    QImage image2_;
    // One per row of blocks; a run that goes on below its block counts in
    // the row of its block.
    std::array<Extent, kBlockCount / kBlocksPerRow> changed_{};
    int firstDirtyFrame_ = kBlockCount;
};

}  // namespace nimbrel
