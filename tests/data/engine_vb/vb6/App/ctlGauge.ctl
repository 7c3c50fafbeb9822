VERSION 5.00
Begin VB.UserControl ctlGauge
   ClientHeight    =   600
   ClientWidth     =   3000
   PropertyPages   =   "ctlGauge.ctx":0000
   Begin VB.PictureBox picBar
      Height          =   300
   End
End
Attribute VB_Name = "ctlGauge"
Attribute VB_PropertyPages = "ppgGauge"
Option Explicit

Public Event 変更(ByVal lngValue As Long)
Private mlng値 As Long

Public Property Get 値() As Long
    値 = mlng値
End Property

Public Property Let 値(ByVal lngValue As Long)
    mlng値 = lngValue
    PropertyChanged "値"
    RaiseEvent 変更(lngValue)
End Property

Private Sub UserControl_Resize()
    picBar.Width = UserControl.ScaleWidth * mlng値 / 100
End Sub

Private Sub UserControl_ReadProperties(PropBag As PropertyBag)
    mlng値 = PropBag.ReadProperty("値", 0)
End Sub
