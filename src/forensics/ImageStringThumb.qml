import QtQuick
import Tallyra.Forensics

// A stored evidence picture given as Base64 text, decoded at the size of its 100 x 100 box.
ImageThumbnail {
    implicitWidth: 100
    implicitHeight: 100
    Accessible.role: Accessible.Graphic
}
