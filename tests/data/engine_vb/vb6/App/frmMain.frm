VERSION 5.00
Begin VB.Form frmMain
   Caption         =   "顧客一覧"
   ClientHeight    =   4200
   Begin VB.Frame fraList
      Caption         =   "一覧"
      Begin VB.ListBox lstCustomer
         Height          =   2400
      End
   End
   Begin VB.CommandButton cmdSearch
      Caption         =   "検索"
   End
End
Attribute VB_Name = "frmMain"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

Private m顧客 As clsCustomer

' フォームを開いたときに一覧を読む
Private Sub Form_Load()
    Set m顧客 = New clsCustomer
    一覧更新
End Sub

Private Sub cmdSearch_Click()
    If Len(m顧客.氏名) = 0 Then
        Exit Sub
    End If
    lstCustomer.AddItem m顧客.氏名
  End Sub

    Private Sub 一覧更新()
        lstCustomer.Clear
    End Sub

Friend Property Get 選択中() As Long
    選択中 = lstCustomer.ListIndex
End Property

Friend Sub 再表示(): 一覧更新: End Sub
