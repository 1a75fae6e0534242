/*
 * Checks two list models without any window, by filling them and comparing the rows they report.
 * The grid test grows and shrinks one model step by step, so each check depends on the rows left
 * by the steps before it. Real image files in a temporary folder feed it, and a signal spy counts
 * its change announcements. The working-paper test loads one project and reads its rows back
 * through the roles.
 */
#include "draftitemlistmodel.h"
#include "imagegridmodel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The grid's rows as "kind:name" texts.
QStringList tiles(const ImageGridModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const int kind = index.data(ImageGridModel::KindRole).toInt();
        // The name goes in last, so a percent sign in it is not taken for a placeholder. The add
        // tile's name is a single space, hence "2: ".
        out.append(QStringLiteral("%1:%2").arg(kind).arg(index.data(ImageGridModel::NameRole).toString()));
    }
    return out;
}

// A small picture of that format at dir/relative.
QString picture(const QTemporaryDir &dir, const QString &relative, const char *format)
{
    const QString path = dir.filePath(relative);
    // QImage::save creates no folders, so a missing parent would make it fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::gray);
    // An empty result means the save failed; the caller has to check for it.
    return image.save(path, format) ? path : QString();
}

} // namespace

// The rows of the working-paper list and of the evidence image grid.
class TestEvidenceLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void gridOrderAndRemoval()
    {
        ImageGridModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(tiles(model), QStringList{"2: "}); // only the add tile

        QTemporaryDir dir;
        const QString first = picture(dir, "a/one.jpg", "JPEG");
        const QString second = picture(dir, "b/two.png", "PNG");
        // Same file name as the first picture in another folder, so only the path tells the two
        // apart.
        const QString third = picture(dir, "c/one.jpg", "JPEG");
        QVERIFY(!first.isEmpty() && !second.isEmpty() && !third.isEmpty());
        model.setEvidences({{"收据", "AAAA"}, {"回单", ""}});
        // Created after setEvidences, so the count covers only what follows.
        QSignalSpy changed(&model, &ImageGridModel::newImagesChanged);
        QVERIFY(model.addImage(QUrl::fromLocalFile(first)));
        QVERIFY(model.addImage(QUrl::fromLocalFile(second)));
        QVERIFY(model.addImage(QUrl::fromLocalFile(third)));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(tiles(model), (QStringList{"0:收据", "0:回单", "1:one.jpg", "1:two.png", "1:one.jpg", "2: "}));
        // Row 4 is two stored rows plus index 2 among the new images.
        QCOMPARE(model.index(4).data(ImageGridModel::PathRole).toString(), third);

        // Files that are not pictures, or are gone, are not taken.
        QFile text(dir.filePath("notes.jpg"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("notes");
        // Closing flushes the bytes to disk before the model is offered the file.
        text.close();
        QVERIFY(!model.addImage(QUrl::fromLocalFile(text.fileName())));
        QVERIFY(!model.addImage(QUrl::fromLocalFile(dir.filePath("gone.png"))));
        QCOMPARE(changed.count(), 3);
        QCOMPARE(model.newImageCount(), 3);

        // The argument counts new images only, not rows: 1 is two.png, which stands in row 3.
        model.removeImage(1);
        QCOMPARE(changed.count(), 4);
        const QList<NewImageItem> expected{{"one.jpg", first}, {"one.jpg", third}};
        QCOMPARE(model.newImages(), expected);
        // The third image now stands second among the new ones.
        QCOMPARE(model.index(3).data(ImageGridModel::NewIndexRole).toInt(), 1);
        QCOMPARE(model.index(3).data(ImageGridModel::PathRole).toString(), third);

        // Only indexes 0 and 1 are left; an index out of range must change and announce nothing.
        model.removeImage(5); // no such image
        QCOMPARE(changed.count(), 4);

        // Other stored evidence keeps the new images after it.
        model.setEvidences({{"新", "BBBB"}});
        // One stored row instead of two moves the new images up to start at row 1.
        QCOMPARE(tiles(model), (QStringList{"0:新", "1:one.jpg", "1:one.jpg", "2: "}));
        QCOMPARE(model.index(0).data(ImageGridModel::ImgRole).toString(), QString("BBBB"));
    }

    void workingPaperRows()
    {
        DraftItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 0);
        ProjectInfo project{"项目", {DraftItem{"d1", "底稿一"}, DraftItem{"d2", "底稿二"}}};
        model.setProject(project);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.index(1).data(DraftItemListModel::DraftNameRole).toString(), QString("底稿二"));
        QCOMPARE(model.index(0).data(DraftItemListModel::DraftRole).value<DraftItem>().draftid, QString("d1"));
    }
};

// Runs on QCoreApplication, which is enough for the models and for QImage, so no display is
// needed.
QTEST_GUILESS_MAIN(TestEvidenceLists)
#include "tst_evidencelists.moc"
