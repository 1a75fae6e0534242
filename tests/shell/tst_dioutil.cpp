#include "dioutil.h"
#include "testserver.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QTest>

// Runs a task on the event loop until it completes (tests only).
template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

class TestDioUtil : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void getSendsNoContentType()
    {
        TestServer server;
        QVERIFY(server.listen());
        DioUtil dio;
        const HttpReply reply = await(dio.get(server.url("/x?a=1")));
        QVERIFY(reply.ok());
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests()[0].method, QByteArray("GET"));
        QVERIFY(!server.requests()[0].hasHeader("Content-Type"));
    }
};

QTEST_GUILESS_MAIN(TestDioUtil)
#include "tst_dioutil.moc"
