Attribute VB_Name = "Sjis"
' ‡Œv‚ğo‚·
Sub ‡Œv()
    MsgBox "Š®—¹‚µ‚Ü‚µ‚½"
End Sub
