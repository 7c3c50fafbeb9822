VERSION 4.00
Begin VB.Form frmAddress 
   Caption         =   "住所録"
   ClientHeight    =   4200
   ClientWidth     =   6000
   Begin VB.Frame fraDetail 
      Caption         =   "詳細"
      Height          =   2500
      Begin VB.TextBox txtName 
         Height          =   300
         Text            =   ""
      End
      Begin VB.Frame fraPhone 
         Caption         =   "電話"
         Begin VB.TextBox txtPhone 
            Height          =   300
         End
      End
   End
   Begin VB.CommandButton cmdSave 
      Caption         =   "保存(&S)"
   End
End
Attribute VB_Name = "frmAddress"
Attribute VB_Creatable = False
Attribute VB_Exposed = False
Option Explicit
' 編集中の住所録の行
Private mlngRow As Long

' 保存ボタン：入力内容を書き込む
Private Sub cmdSave_Click()
    If Not bolCheckInput() Then Exit Sub
    Call SaveRow(mlngRow, txtName.Text, txtPhone.Text)
End Sub

' 入力チェック
Private Function bolCheckInput() As Boolean
    bolCheckInput = (Len(txtName.Text) > 0)
End Function

Private Sub Form_Load()
    mlngRow = 1
End Sub
